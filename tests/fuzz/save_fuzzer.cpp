// libFuzzer entry: the save-file reader on arbitrary bytes. Besides not crashing, hanging or
// allocating wildly, every record it accepts must survive a write and a second read unchanged.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "meta/save/nrbf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto record = nrbf::DecodeGameData(std::span(data, size));
  if (!record) return 0;
  const auto bytes = nrbf::EncodeGameData(*record);
  auto again = nrbf::DecodeGameData(bytes);
  if (!again || nrbf::EncodeGameData(*again) != bytes) std::abort();
  return 0;
}
