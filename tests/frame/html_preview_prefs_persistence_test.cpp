// HTML preview preferences survive a save of the application's data and its opening by a new session.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "lumapage/frame_ids.h"
#include "lumapage/html_preview_preferences.h"
#include "set_preview_prefs.h"
#include "tessaryn/command.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_session.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// Finds the module under the folder in LUMAPAGE_BUILD, or under the working directory if that is
// not set.
host::SessionOptions Options(const std::filesystem::path& applicationData) {
  const char* build = std::getenv("LUMAPAGE_BUILD");
  host::SessionOptions options;
  options.plugIns.push_back({std::filesystem::path(build ? build : ".") / "lib" / "lumapage.so"});
  options.applicationData = applicationData;
  return options;
}

TEST(HTMLPreviewPrefsPersistenceTest, HTMLPreviewPrefsSurviveSaveAndOpen) {
  std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "frame_application_data";
  // A file left by an earlier run would otherwise be opened as the first session's application
  // data.
  std::filesystem::remove(file);
  ASSERT_TRUE(host::Session::Start(Options(file)));
  ASSERT_EQ(SetPreviewPrefs(-7, "<settings chrome='false'/>"), kSuccess);
  host::Status saved = host::SaveDataBase(GetExecutionContextSession()->GetApplicationDataBase(), file);
  host::Session::Stop();
  // Checked after Stop, because a failed ASSERT returns at once and would leave the session
  // running.
  ASSERT_TRUE(saved) << saved.message;

  host::Status started = host::Session::Start(Options(file));
  ASSERT_TRUE(started) << started.message;
  {
    // Released before the session stops.
    Ref<IHTMLPreviewPreferences> session = QuerySessionPreferences<IHTMLPreviewPreferences>();
    ASSERT_TRUE(session);
    // Both values differ from the defaults, so finding them here means they were read from the
    // file. The first session is gone by now and cannot have supplied them.
    EXPECT_EQ(session->GetPreviewSetting(), -7);
    EXPECT_EQ(session->GetSettingsText(), KXString("<settings chrome='false'/>"));
  }
  host::Session::Stop();
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace lumapage
