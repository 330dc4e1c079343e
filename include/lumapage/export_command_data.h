#pragma once
// The inputs of one export command, and its result for whoever processed it.

#include <cstdint>

#include "lumapage/export_ids.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/stream.h"

namespace lumapage {

// The format name of a package export.
inline constexpr const char* kZDLFormatName = "PackagedZDL";

class ILumapageExportCommandData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kExportCommandDataIID;

  // Holds the object's stream interface; an object without one clears the stream.
  virtual void SetStream(IKXUnknown* stream) = 0;
  virtual IKXStream* GetStream() const = 0;
  virtual void SetUIFlags(std::uint32_t flags) = 0;
  virtual std::uint32_t GetUIFlags() const = 0;
  virtual void SetFormatName(const KXString& format) = 0;
  virtual KXString GetFormatName() const = 0;
  virtual void SetScaleMode(std::int32_t mode) = 0;
  virtual std::int32_t GetScaleMode() const = 0;
  // The item list holds the page items of a selection, not pages.
  virtual void SetSelection(bool selection) = 0;
  virtual bool IsSelection() const = 0;
  // What the export answered: 0 done, 2 cancelled, else its error code. The command leaves the global
  // error code alone, so this is how its caller learns of a failure.
  virtual void SetResult(ErrorCode result) = 0;
  virtual ErrorCode GetResult() const = 0;

 protected:
  ~ILumapageExportCommandData() = default;
};

// One flag of the ZDL export command, for the hosts that set it; the export itself only asks for it.
class IZDLExportCommandData : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kZDLExportCommandDataIID;

  virtual void SetFlag(std::uint16_t flag) = 0;
  virtual std::uint16_t GetFlag() const = 0;

 protected:
  ~IZDLExportCommandData() = default;
};

}  // namespace lumapage
