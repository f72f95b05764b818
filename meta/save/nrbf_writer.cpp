// Writes a GameData record as a .NET Remoting Binary Format stream, member types included.
#include <type_traits>

#include "meta/save/game_data_members.h"
#include "meta/save/nrbf.h"
#include "meta/save/nrbf_records.h"

namespace nrbf {
namespace {
// Serializes a GameData record into one in-memory byte stream: header, library record, class
// record with member names and types, member values, array bodies, end marker. Writer only appends
// bytes, so the order of calls in EncodeGameData is the file layout. That function walks the
// members with ForEachMember once each for names, binary types, primitive types and values, and
// the passes line up because they share one member order. The templates choose the type codes at
// compile time from each member's C++ type.
class Writer {
 public:
  std::vector<uint8_t> out;

  void U8(uint8_t b) { out.push_back(b); }
  void I32(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    // Low byte first whatever the host's byte order: 1 becomes 01 00 00 00, and -1 becomes four FF
    // bytes.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
  }
  void F32(float f) {
    uint32_t u;
    static_assert(sizeof u == sizeof f);
    std::memcpy(&u, &f, sizeof u);
    I32(static_cast<int32_t>(u));
  }
  // UTF-8 byte count as a 7-bit variable-length integer, then the bytes.
  void String(std::string_view s) {
    auto n = static_cast<uint32_t>(s.size());
    // Seven bits per byte, lowest group first, with the top bit meaning that more follow. A length
    // of 300 gives AC, then 300 >> 7 = 2 gives 02.
    while (n >= 0x80) {
      U8(static_cast<uint8_t>(n | 0x80));
      n >>= 7;
    }
    U8(static_cast<uint8_t>(n));
    out.insert(out.end(), s.begin(), s.end());
  }
};

template <typename T>
constexpr bool kIsArray = std::is_same_v<T, std::optional<std::vector<int32_t>>>;
template <typename T>
constexpr bool kIsText = std::is_same_v<T, std::optional<std::string>>;

template <typename T>
uint8_t BinaryTypeOf() {
  if constexpr (kIsText<T>) return kBinaryString;
  else if constexpr (kIsArray<T>) return kBinaryPrimitiveArray;
  else return kBinaryPrimitive;
}
template <typename T>
uint8_t PrimitiveTypeOf() {
  if constexpr (std::is_same_v<T, bool>) return kPrimBoolean;
  else if constexpr (std::is_same_v<T, float>) return kPrimSingle;
  else return kPrimInt32;  // int32 members and int32 arrays
}
}  // namespace

std::string LibraryDisplayName(std::string_view libraryName) {
  return std::string(libraryName) + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

std::vector<uint8_t> EncodeGameData(const GameData& g, std::string_view libraryName) {
  // The root id appears in both the header and the class record, and the library id in both the
  // library and class records; each pair must match.
  constexpr int32_t kRootId = 1, kLibraryId = 2;
  Writer w;
  w.out.reserve(1024);
  w.U8(kRecSerializedStreamHeader);
  w.I32(kRootId);
  w.I32(-1);  // header id
  w.I32(1);   // major version
  w.I32(0);   // minor version

  w.U8(kRecBinaryLibrary);
  w.I32(kLibraryId);
  w.String(LibraryDisplayName(libraryName));

  w.U8(kRecClassWithMembersAndTypes);
  w.I32(kRootId);
  w.String("GameData");
  w.I32(kGameDataMemberCount);
  ForEachMember(g, [&](const char* name, const auto&) { w.String(name); });
  ForEachMember(g, [&](const char*, const auto& f) { w.U8(BinaryTypeOf<std::decay_t<decltype(f)>>()); });
  ForEachMember(g, [&](const char*, const auto& f) {
    using T = std::decay_t<decltype(f)>;
    // Text members add no byte here, so this list is shorter than the two before it. An array
    // member adds its element type.
    if constexpr (!kIsText<T>) w.U8(PrimitiveTypeOf<T>());
  });
  w.I32(kLibraryId);

  // Member values; references and the string take ids from 3 in member order.
  int32_t nextId = 3;
  // Points into `g`'s own vectors, which stay alive for the whole call, so no array is copied.
  std::vector<std::pair<int32_t, const std::vector<int32_t>*>> arrays;
  ForEachMember(g, [&](const char*, const auto& f) {
    using T = std::decay_t<decltype(f)>;
    if constexpr (std::is_same_v<T, bool>) {
      w.U8(f ? 1 : 0);
    } else if constexpr (std::is_same_v<T, float>) {
      w.F32(f);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      w.I32(f);
    } else if constexpr (kIsText<T>) {
      if (!f) {
        w.U8(kRecObjectNull);
      } else {
        w.U8(kRecBinaryObjectString);
        w.I32(nextId++);
        w.String(*f);
      }
    } else {
      if (!f) {
        w.U8(kRecObjectNull);
      } else {
        w.U8(kRecMemberReference);
        // The reference and the later array record must carry the same id, so it advances only
        // after both have used it. If a present text took 3, the next present array uses 4 in both
        // places; null members use no id.
        w.I32(nextId);
        arrays.emplace_back(nextId++, &*f);
      }
    }
  });

  // An empty array still gets a record, with length 0, which keeps it distinct from an absent one.
  for (const auto& [id, elems] : arrays) {
    w.U8(kRecArraySinglePrimitive);
    w.I32(id);
    w.I32(static_cast<int32_t>(elems->size()));
    w.U8(kPrimInt32);
    for (int32_t v : *elems) w.I32(v);
  }
  w.U8(kRecMessageEnd);
  return std::move(w.out);
}

}  // namespace nrbf
