#pragma once
// The plug-in's numbers. All lie in the plug-in's range, from 0x20501 up; one number may name an
// implementation, an interface, a class and an error at once, so each use has its own constant.
// Each folder of src/ keeps its own IDs in a header beside this one.

#include "tessaryn/ids.h"

namespace lumapage {

inline constexpr std::uint32_t kPrefix = 0x20500;
inline constexpr PluginID kPluginID{0x20501};

// Error codes.
inline constexpr ErrorCode kGenericFailure = 0x20501;
inline constexpr ErrorCode kFlatteningFailed = 0x20502;
inline constexpr ErrorCode kOutputFileNotFound = 0x20503;
inline constexpr ErrorCode kRasterizingFailed = 0x20508;
inline constexpr ErrorCode kHTMLPageNotWritten = 0x2053C;
inline constexpr ErrorCode kLinkedFileMissing = 0x2053D;

// The stored data version of the plug-in's data in documents.
inline constexpr std::int32_t kDataVersionMajor = 10;
inline constexpr std::int32_t kDataVersionMinor = 5;

}  // namespace lumapage
