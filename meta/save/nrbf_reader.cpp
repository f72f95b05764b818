// Reads a GameData record from untrusted .NET Remoting Binary Format bytes.
//
// Every count, length and id is checked against what is left of the input and against fixed
// limits before anything is allocated; every loop consumes input, so no input hangs the reader.
#include <map>
#include <set>
#include <type_traits>
#include <variant>

#include "meta/save/game_data_members.h"
#include "meta/save/nrbf.h"
#include "meta/save/nrbf_records.h"

namespace nrbf {
namespace {

// Carries the reason from the point of failure up to DecodeGameData, which catches it and returns
// nullopt.
struct Failure {
  std::string why;
};

// Keeps pos_ at or below the size of the input, so left() cannot wrap around. Reads go through
// Need before they touch a byte or move pos_.
class Cursor {
 public:
  explicit Cursor(std::span<const uint8_t> b) : bytes_(b) {}
  std::size_t pos() const { return pos_; }
  std::size_t left() const { return bytes_.size() - pos_; }

  // The offset is the current position, not the start of the bad item: a wrong first header byte
  // is reported at byte 1, because U8 has already moved past it.
  [[noreturn]] void Fail(const std::string& why) const {
    throw Failure{why + " (at byte " + std::to_string(pos_) + ")"};
  }
  void Need(std::size_t n, const char* what) const {
    // Comparing n with what is left, instead of adding it to pos_, cannot overflow for a huge n.
    if (left() < n) Fail(std::string("file ends inside ") + what);
  }
  uint8_t U8(const char* what) {
    Need(1, what);
    return bytes_[pos_++];
  }
  int32_t I32(const char* what) {
    Need(4, what);
    uint32_t u = 0;
    // Assembles the bytes lowest first, whatever the byte order of the host: 01 02 00 00 gives
    // 513. The shifts work on unsigned values, so a set top bit is no signed overflow.
    for (int i = 0; i < 4; ++i) u |= uint32_t(bytes_[pos_ + i]) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(u);
  }
  void Skip(std::size_t n, const char* what) {
    Need(n, what);
    pos_ += n;
  }
  // A 7-bit length-prefixed UTF-8 string of at most kMaxStringBytes.
  std::string String(const char* what) {
    uint32_t n = 0;
    for (int i = 0;; ++i) {
      uint8_t b = U8(what);
      // The fifth byte may fill only bits 28 to 30, which caps the length at 2^31 - 1. The mask
      // also covers the continuation bit, so the loop ends here at the latest. A shorter case: E8
      // 07 gives 104 + (7 << 7) = 1000.
      if (i == 4 && (b & 0xF8)) Fail(std::string("bad length prefix of ") + what);
      n |= uint32_t(b & 0x7F) << (7 * i);
      if (!(b & 0x80)) break;
    }
    if (n > uint32_t(kMaxStringBytes)) Fail(std::string("length ") + std::to_string(n) + " of " + what + " is too large");
    Need(n, what);
    std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
    pos_ += n;
    return s;
  }

 private:
  std::span<const uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// Objects that member references can point at.
struct StringObject {
  std::string text;
};
// Other element types keep only their type, which is enough to check a reference to them.
struct ArrayObject {
  uint8_t type = 0;
  std::vector<int32_t> ints;  // filled for int32 arrays only
};
// Holds the root's place in the object table: a second object with its id fails as a duplicate,
// and a member that refers to it fails as neither string nor array.
struct ClassObject {};
using Object = std::variant<StringObject, ArrayObject, ClassObject>;

enum class Kind { Int32, Single, Boolean, Text, IntArray };
// Whatever is not matched above falls through to IntArray, so a new field type needs its own
// branch here and an entry in FieldRef.
template <typename T>
constexpr Kind KindOf() {
  if constexpr (std::is_same_v<T, int32_t>) return Kind::Int32;
  else if constexpr (std::is_same_v<T, float>) return Kind::Single;
  else if constexpr (std::is_same_v<T, bool>) return Kind::Boolean;
  else if constexpr (std::is_same_v<T, std::optional<std::string>>) return Kind::Text;
  else return Kind::IntArray;
}
const char* KindName(Kind k) {
  switch (k) {
    case Kind::Int32: return "a 32-bit integer";
    case Kind::Single: return "a float";
    case Kind::Boolean: return "a boolean";
    case Kind::Text: return "a string";
    default: return "an int32 array";
  }
}

// The record's fields by member name.
using FieldRef = std::variant<int32_t*, float*, bool*, std::optional<std::string>*, std::optional<std::vector<int32_t>>*>;

// Works in two passes: Run reads the records, storing inline values at once and queueing member
// references, then resolves the queue. fields_ points into record_ of this same object, so a
// copied or moved Decoder would still write to the old record.
class Decoder {
 public:
  explicit Decoder(std::span<const uint8_t> bytes) : in_(bytes) {
    ForEachMember(record_, [&](const char* name, auto& field) { fields_.emplace(name, FieldRef(&field)); });
  }

  GameData Run() {
    ReadHeader();
    for (int records = 0;; ++records) {
      if (records > kMaxRecords) in_.Fail("too many records");
      uint8_t type = in_.U8("a record type");
      if (type == kRecMessageEnd) break;
      // Strings and arrays may stand before or after the class, but the library must come before
      // it, since ReadClass looks its id up at once.
      switch (type) {
        case kRecBinaryLibrary: ReadLibrary(); break;
        case kRecClassWithMembersAndTypes: ReadClass(); break;
        case kRecBinaryObjectString: ReadStringRecord(); break;
        case kRecArraySinglePrimitive: ReadArrayRecord(); break;
        default: in_.Fail("unexpected record type " + std::to_string(type));
      }
    }
    if (in_.left() != 0) in_.Fail(std::to_string(in_.left()) + " bytes after the end record");
    if (!sawClass_) in_.Fail("no class record");
    // A reference may point forward to an object stored after the class, so the lookup has to wait
    // until the end record.
    ResolveReferences();
    return record_;
  }

 private:
  void ReadHeader() {
    if (in_.U8("the header") != kRecSerializedStreamHeader) in_.Fail("not a binary formatter stream");
    rootId_ = in_.I32("the header");
    in_.I32("the header");  // header id: not used by a single-object stream
    // The two initialisers run left to right, so major is read first. The whole header takes 1 + 4
    // * 4 = 17 bytes.
    int32_t major = in_.I32("the header"), minor = in_.I32("the header");
    if (major != 1 || minor != 0) in_.Fail("unsupported format version");
  }

  void ReadLibrary() {
    int32_t id = in_.I32("a library record");
    if (!libraries_.insert(id).second) in_.Fail("duplicate library id " + std::to_string(id));
    in_.String("a library name");  // any library: the record is found by its class name
  }

  // Strings, arrays and the class share one id space, whether they stand alone or inside a member
  // value; library ids are kept apart in libraries_.
  void AddObject(int32_t id, Object obj) {
    if (id <= 0) in_.Fail("bad object id " + std::to_string(id));
    if (!objects_.emplace(id, std::move(obj)).second) in_.Fail("duplicate object id " + std::to_string(id));
  }

  void ReadStringRecord() {
    int32_t id = in_.I32("a string record");
    AddObject(id, StringObject{in_.String("a string")});
  }

  // Hands the id back instead of registering the array, so that ReadMemberValue can check the
  // element type and copy the elements before the array is moved into the table.
  ArrayObject ReadArrayBody(int32_t& id) {
    id = in_.I32("an array record");
    int32_t count = in_.I32("an array record");
    uint8_t type = in_.U8("an array record");
    int size = PrimitiveSize(type);
    if (size == 0) in_.Fail("unsupported array element type " + std::to_string(type));
    if (count < 0 || count > kMaxArrayElements) in_.Fail("bad array length " + std::to_string(count));
    // Must come before the reserve: a short file that claims a million elements fails here without
    // allocating for them. The count check above keeps the product small.
    in_.Need(std::size_t(count) * size, "an array");
    ArrayObject a;
    a.type = type;
    if (type == kPrimInt32) {
      a.ints.reserve(count);
      for (int32_t i = 0; i < count; ++i) a.ints.push_back(in_.I32("an array"));
    } else {
      in_.Skip(std::size_t(count) * size, "an array");
    }
    return a;
  }

  void ReadArrayRecord() {
    int32_t id = 0;
    ArrayObject a = ReadArrayBody(id);
    AddObject(id, std::move(a));
  }

  struct MemberInfo {
    std::string name;
    uint8_t binaryType = 0;
    uint8_t primitive = 0;
  };

  void ReadClass() {
    if (sawClass_) in_.Fail("more than one class record");
    sawClass_ = true;
    int32_t id = in_.I32("the class record");
    std::string className = in_.String("the class name");
    if (id != rootId_) in_.Fail("the class record is not the root object");
    // The leading dot makes the match end on a whole name: "Game.GameData" passes, "MyGameData"
    // does not.
    const std::string suffix = ".GameData";
    bool isGameData = className == "GameData" ||
                      (className.size() > suffix.size() &&
                       className.compare(className.size() - suffix.size(), suffix.size(), suffix) == 0);
    if (!isGameData) in_.Fail("the root record is a " + className + ", not a GameData");
    AddObject(id, ClassObject{});

    int32_t count = in_.I32("the member count");
    // Each member needs at least a name byte and a type byte.
    if (count < 0 || count > kMaxMembers || std::size_t(count) * 2 > in_.left())
      in_.Fail("bad member count " + std::to_string(count));
    // The count is bounded by now, so this allocates at most kMaxMembers entries.
    std::vector<MemberInfo> members(count);
    std::set<std::string> names;
    // The stream stores members by column: all names, then all type bytes, then the primitive
    // types, then the library id and the values. The loops therefore cannot be merged.
    for (auto& m : members) {
      m.name = in_.String("a member name");
      // Two members of one name would bind to the same field, and the later value would replace
      // the earlier.
      if (!names.insert(m.name).second) in_.Fail("duplicate member " + m.name);
    }
    for (auto& m : members) {
      m.binaryType = in_.U8("the member types");
      if (m.binaryType != kBinaryPrimitive && m.binaryType != kBinaryString && m.binaryType != kBinaryPrimitiveArray)
        in_.Fail("member " + m.name + " has unsupported type " + std::to_string(m.binaryType));
    }
    for (auto& m : members) {
      // A string member has no primitive type byte; reading one would shift everything that
      // follows.
      if (m.binaryType == kBinaryString) continue;
      m.primitive = in_.U8("the member types");
      if (PrimitiveSize(m.primitive) == 0)
        in_.Fail("member " + m.name + " has unsupported primitive type " + std::to_string(m.primitive));
    }
    int32_t library = in_.I32("the class record");
    if (!libraries_.count(library)) in_.Fail("the class names an unknown library " + std::to_string(library));

    for (const auto& m : members) ReadMemberValue(m);
  }

  // `want` is the kind found in the file and `have` the kind of the record's field. A null `f`
  // means a member the record does not know, which may be of either kind.
  void CheckKind(const MemberInfo& m, const FieldRef* f, Kind want) {
    if (!f) return;
    Kind have = std::visit([](auto* p) { return KindOf<std::decay_t<decltype(*p)>>(); }, *f);
    if (have != want) in_.Fail("member " + m.name + " is stored as " + KindName(want) + ", expected " + KindName(have));
  }

  // A member without a field is still read in full, because the next value starts right after it.
  void ReadMemberValue(const MemberInfo& m) {
    auto it = fields_.find(m.name);
    const FieldRef* field = it == fields_.end() ? nullptr : &it->second;
    if (m.binaryType == kBinaryPrimitive) {
      Kind kind = m.primitive == kPrimInt32 ? Kind::Int32
                  : m.primitive == kPrimSingle ? Kind::Single
                  : m.primitive == kPrimBoolean ? Kind::Boolean
                  : Kind::IntArray;  // any other primitive: never one of ours
      // Has to run before CheckKind: there the IntArray marker would match a real array field, and
      // no branch below would consume the value.
      if (field && kind == Kind::IntArray)
        in_.Fail("member " + m.name + " has primitive type " + std::to_string(m.primitive));
      CheckKind(m, field, kind);
      if (!field) {
        in_.Skip(PrimitiveSize(m.primitive), "a member value");
      } else if (auto* i = std::get_if<int32_t*>(field)) {
        **i = in_.I32("a member value");
      } else if (auto* f = std::get_if<float*>(field)) {
        // Copies the bit pattern without converting the number: 0x3F800000 becomes 1.0f.
        uint32_t u = static_cast<uint32_t>(in_.I32("a member value"));
        std::memcpy(*f, &u, sizeof u);
      } else if (auto* b = std::get_if<bool*>(field)) {
        **b = in_.U8("a member value") != 0;
      }
      return;
    }
    Kind kind = m.binaryType == kBinaryString ? Kind::Text : Kind::IntArray;
    CheckKind(m, field, kind);
    // Only a member bound to a field must hold int32; unknown members may be arrays of other
    // supported primitives.
    if (kind == Kind::IntArray && field && m.primitive != kPrimInt32)
      in_.Fail("member " + m.name + " is an array of primitive type " + std::to_string(m.primitive));
    uint8_t rec = in_.U8("a member value");
    if (rec == kRecObjectNull) return;  // absent: the field stays absent
    if (rec == kRecMemberReference) {
      int32_t id = in_.I32("a member reference");
      // Unbound members are queued too, so their references are checked as well. Their field is a
      // null int32_t pointer, which is why `bound` must be tested before it is used.
      references_.push_back({m.name, id, field ? *field : FieldRef{}, field != nullptr, kind, m.primitive, in_.pos()});
      return;
    }
    if (kind == Kind::Text && rec == kRecBinaryObjectString) {
      int32_t id = in_.I32("a string record");
      std::string text = in_.String("a string");
      // Copies the text before the next line moves it into the object table, where later
      // references can still find it.
      if (field) *std::get<std::optional<std::string>*>(*field) = text;
      AddObject(id, StringObject{std::move(text)});
      return;
    }
    if (kind == Kind::IntArray && rec == kRecArraySinglePrimitive) {
      int32_t id = 0;
      ArrayObject a = ReadArrayBody(id);
      // For a bound field the declared type is int32 by now, so this match also guarantees that
      // a.ints was filled.
      if (a.type != m.primitive) in_.Fail("member " + m.name + " holds an array of another type");
      if (field) *std::get<std::optional<std::vector<int32_t>>*>(*field) = a.ints;
      AddObject(id, std::move(a));
      return;
    }
    in_.Fail("member " + m.name + " has a value record of type " + std::to_string(rec));
  }

  // Copies the target into each field, so members that refer to the same object end up with
  // separate values. The objects stay in the table for the next reference.
  void ResolveReferences() {
    for (const auto& r : references_) {
      auto it = objects_.find(r.id);
      auto fail = [&](const std::string& why) {
        // Thrown directly because the cursor is at the end of the input by now; `at` holds the
        // position just after the reference was read.
        throw Failure{"member " + r.member + " " + why + " (reference at byte " + std::to_string(r.at) + ")"};
      };
      if (it == objects_.end()) fail("refers to a missing object " + std::to_string(r.id));
      if (r.kind == Kind::Text) {
        auto* s = std::get_if<StringObject>(&it->second);
        if (!s) fail("refers to object " + std::to_string(r.id) + ", which is not a string");
        if (r.bound) *std::get<std::optional<std::string>*>(r.field) = s->text;
      } else {
        auto* a = std::get_if<ArrayObject>(&it->second);
        // The type comparison matters for bound fields: an array of another type has empty ints
        // and would otherwise load as an empty list.
        if (!a || a->type != r.primitive) fail("refers to object " + std::to_string(r.id) + ", which is not an array of its type");
        if (r.bound) *std::get<std::optional<std::vector<int32_t>>*>(r.field) = a->ints;
      }
    }
  }

  struct Reference {
    std::string member;
    int32_t id;
    FieldRef field;
    bool bound;
    Kind kind;
    uint8_t primitive;
    std::size_t at;
  };

  Cursor in_;
  GameData record_;
  std::map<std::string, FieldRef> fields_;
  int32_t rootId_ = 0;
  bool sawClass_ = false;
  std::set<int32_t> libraries_;
  std::map<int32_t, Object> objects_;
  std::vector<Reference> references_;
};

}  // namespace

// The record leaves the decoder only when Run completes, so a failure halfway never yields a
// partly filled one. On success whyNot is left as it was.
std::optional<GameData> DecodeGameData(std::span<const uint8_t> bytes, std::string* whyNot) {
  try {
    return Decoder(bytes).Run();
  } catch (const Failure& f) {
    if (whyNot) *whyNot = f.why;
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    if (whyNot) *whyNot = "out of memory";
    return std::nullopt;
  }
}

}  // namespace nrbf
