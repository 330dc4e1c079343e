#pragma once
// The host's dialogs. A dialog is made from a 'VIEW' resource of the module that owns it and runs on
// the terminal: its rows show the values of its panel, the arrow keys move and change them, Enter
// confirms and Escape cancels. Without a terminal a dialog answers keys that a test scripted, and
// with none scripted it is cancelled.

#include <cstdint>
#include <string>
#include <vector>

#include "tessaryn/ids.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

// What names a resource: the locale's two words, the module, the type and the number.
struct RsrcSpec {
  std::uint16_t localeProduct = 0;
  std::uint16_t localeLanguage = 0;
  PluginID module;
  FourCC type;
  ResourceID id;
  std::int32_t flags = 1;
};

class IDialog : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001130};
  virtual void Open(std::int32_t position, bool select) = 0;
  // Returns once the user has confirmed or cancelled.
  virtual void WaitForDialog(bool closeOnReturn) = 0;
  // The panel holds the values that the dialog shows; the caller releases it.
  virtual IKXUnknown* QueryDialogPanel() const = 0;

 protected:
  ~IDialog() = default;
};

// On the application. Answers a new dialog (the caller releases it), or null for a resource that
// the module does not have.
class IDialogMgr : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x11C};
  virtual IDialog* CreateNewDialog(const RsrcSpec& resource, const std::int32_t& modality, bool centred,
                                   bool loadStrings, std::int32_t parent) = 0;

 protected:
  ~IDialogMgr() = default;
};

// The title of a dialog, a key that is translated when shown.
class IDialogTitle : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x112};
  virtual void SetTitle(const KXString& title) = 0;
  virtual KXString GetTitle() const = 0;

 protected:
  ~IDialogTitle() = default;
};

// The page of the export dialog's panel that shows first.
class IExportPanelPage : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x20C08};
  virtual void SetPage(std::int32_t page) = 0;

 protected:
  ~IExportPanelPage() = default;
};

// The module that owns the export dialogs: 1000 for SWF, 2000 for ZDL.
inline constexpr PluginID kExportDialogModule{0x20C01};
inline constexpr FourCC kViewResourceType{0x56494557};  // 'VIEW'

namespace host {

enum class DialogKey : std::uint8_t { kUp, kDown, kLeft, kRight, kEnter, kEscape, kBackspace, kCharacter };
struct KeyPress {
  DialogKey key;
  char character = 0;  // for kCharacter
};
// The keys that the next dialogs read, when the host has no terminal.
void ScriptDialogKeys(std::vector<KeyPress> keys);
// Dialogs and alerts ask on the terminal (lumahost's interactive road).
void UseTerminalForDialogs(bool terminal);
bool UsesTerminalForDialogs();

struct RecordedDialog {
  std::uint32_t id = 0;
  std::string title;              // UTF-8, translated
  std::vector<std::string> rows;  // "label: value", as last shown
  bool confirmed = false;
};
std::vector<RecordedDialog> TakeRecordedDialogs();

}  // namespace host
