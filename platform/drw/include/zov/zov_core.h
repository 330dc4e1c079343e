#pragma once
// The binding's own core procedures, looked up under the binding's interface name.

#include <cstdint>

#include "zov/zov_binding.h"

namespace zov {

inline constexpr const char* kCoreInterface = "ZOVCoreInterface";

inline constexpr const char* kRegisterProcAddress = "RegisterProcAddress";
inline constexpr const char* kReportError = "ReportError";
inline constexpr const char* kUnregisterInterface = "UnregisterInterface";
inline constexpr const char* kGetUnregisterCountAddress = "GetUnregisterCountAddress";
inline constexpr const char* kIsMultiThreaded = "IsMultiThreaded";

using RegisterProcAddressProc = bool (*)(const char* shortName, const char* typeName, ZOVProcAddress address);
using ReportErrorProc = void (*)(const char* message, const char* domain, std::int32_t id);
using UnregisterInterfaceProc = void (*)(const char* typeName);
using GetUnregisterCountAddressProc = const volatile std::uint32_t* (*)();
using IsMultiThreadedProc = bool (*)();

}  // namespace zov
