#pragma once
// Running the host: one session per process, with the plug-ins it loads. For lumahost and tests.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tessaryn/database.h"

namespace host {

// The outcome of a host operation: a failure carries one line for the user.
struct Status {
  bool ok = true;
  std::string message;

  static Status Failure(std::string message) { return {false, std::move(message)}; }
  explicit operator bool() const { return ok; }
};

struct PlugInSpec {
  std::filesystem::path module;  // its resource file lies beside it, with the extension ".res"
  PluginID id{0x20501};
};

struct SessionOptions {
  std::vector<PlugInSpec> plugIns;
  std::filesystem::path presetsFolder;  // the host's shipped presets
  std::filesystem::path roamingFolder;  // the application's roaming data
  // The application database (presets, preferences) is opened from here when the file exists and
  // saved here when the session stops, if it changed. A damaged file is set aside with a warning.
  std::filesystem::path applicationData;
  std::uint8_t featureSet = 0x01;  // the high byte of the locale's first word
  std::uint8_t language = 0x09;
  std::int32_t product = 1;  // what Product::Get answers
};

class Session {
 public:
  // Loads the plug-ins and runs their start-up services. A failure leaves no session behind.
  static Status Start(const SessionOptions& options);
  // Runs the shut-down services, closes every database and unloads the plug-ins.
  static void Stop();
  static bool IsRunning();
  static const SessionOptions& Options();
  static void SetFeatureSet(std::uint8_t featureSet);
  static void SetProduct(std::int32_t product);
};

struct LoadedPlugIn {
  PluginID id;
  std::string name;
  std::filesystem::path module;
  std::optional<VersionID> dataVersion;  // what the plug-in's data is stored as now
};
std::vector<LoadedPlugIn> LoadedPlugIns();

// Sends "resumed" (change 0x101 on protocol 0x103) to the application's subject.
void NotifyApplicationResumed();
void SetActiveDocument(IDataBase* document);
// What ISession answers for the active context (the front layout view) and the running export's
// data; the session holds a reference until it is replaced or the session ends.
void SetActiveContext(IKXUnknown* context);
void SetRunningExport(IKXUnknown* exportData);

}  // namespace host
