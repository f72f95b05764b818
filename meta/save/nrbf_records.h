// Record-type, binary-type and primitive-type codes of the .NET Remoting Binary Format.
#pragma once
#include <cstdint>
#include <cstring>

namespace nrbf {

// Record types (the first byte of every record).
inline constexpr uint8_t kRecSerializedStreamHeader = 0x00;
inline constexpr uint8_t kRecClassWithMembersAndTypes = 0x05;
inline constexpr uint8_t kRecBinaryObjectString = 0x06;
inline constexpr uint8_t kRecMemberReference = 0x09;
inline constexpr uint8_t kRecObjectNull = 0x0A;
inline constexpr uint8_t kRecMessageEnd = 0x0B;
inline constexpr uint8_t kRecBinaryLibrary = 0x0C;
inline constexpr uint8_t kRecArraySinglePrimitive = 0x0F;

// Member binary types (how a member's value is transmitted).
inline constexpr uint8_t kBinaryPrimitive = 0;
inline constexpr uint8_t kBinaryString = 1;
inline constexpr uint8_t kBinaryPrimitiveArray = 7;

// Primitive types.
inline constexpr uint8_t kPrimBoolean = 1;
inline constexpr uint8_t kPrimByte = 2;
inline constexpr uint8_t kPrimChar = 3;
inline constexpr uint8_t kPrimDecimal = 5;
inline constexpr uint8_t kPrimDouble = 6;
inline constexpr uint8_t kPrimInt16 = 7;
inline constexpr uint8_t kPrimInt32 = 8;
inline constexpr uint8_t kPrimInt64 = 9;
inline constexpr uint8_t kPrimSByte = 10;
inline constexpr uint8_t kPrimSingle = 11;
inline constexpr uint8_t kPrimTimeSpan = 12;
inline constexpr uint8_t kPrimDateTime = 13;
inline constexpr uint8_t kPrimUInt16 = 14;
inline constexpr uint8_t kPrimUInt32 = 15;
inline constexpr uint8_t kPrimUInt64 = 16;

// Bytes of one value of a fixed-size primitive type, or 0 for types we do not read
// (Char and Decimal are variable-length; Null and String are not values of a primitive member).
inline constexpr int PrimitiveSize(uint8_t type) {
  switch (type) {
    case kPrimBoolean: case kPrimByte: case kPrimSByte: return 1;
    case kPrimInt16: case kPrimUInt16: return 2;
    case kPrimInt32: case kPrimUInt32: case kPrimSingle: return 4;
    case kPrimInt64: case kPrimUInt64: case kPrimDouble: case kPrimTimeSpan: case kPrimDateTime: return 8;
    default: return 0;
  }
}

}  // namespace nrbf
