// Loads the real module as the host does, with dlopen, and drives its plug-in object.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "drw/drw_library.h"
#include "lumapage/ids.h"
#include "tessaryn/graphics_user.h"
#include "zov/zov_core.h"

namespace {

std::filesystem::path ModulePath() {
  const char* build = std::getenv("LUMAPAGE_BUILD");
  return std::filesystem::path(build ? build : ".") / "lib" / "lumapage.so";
}

IPlugIn* LoadModule() {
  // The static handle means that dlopen runs once, even if it fails, and the module stays loaded.
  // All tests therefore share one plug-in object and its state.
  static void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) return nullptr;
  auto getPlugIn = reinterpret_cast<GetPlugInProc>(dlsym(module, kGetPlugInSymbol));
  return getPlugIn ? getPlugIn() : nullptr;
}

// The host's lookup with one core procedure of the binding hidden.
const char* hiddenProcedure = nullptr;
// A plain function cannot capture anything, so the name to hide is passed in a global. It must be
// set before this lookup is installed, since it is compared as a C string.
ZOVProcAddress LookupHidingOne(const char* shortName, const char* typeName) {
  if (std::string(typeName) == zov::kCoreInterface && std::string(shortName) == hiddenProcedure)
    return nullptr;
  return DRWLookupProcedure(shortName, typeName);
}

class PlugInLoadTest : public testing::Test {
 protected:
  void SetUp() override {
    plugIn_ = LoadModule();
    ASSERT_NE(plugIn_, nullptr) << dlerror();
    hostLookup_ = GRUser::Instance().GetProcLookup();
  }
  // Puts the host's lookup back even when a test stopped at a failed assertion.
  void TearDown() override { GRUser::Instance().SetProcLookup(hostLookup_); }

  IPlugIn* plugIn_ = nullptr;
  ZOVLookupProc hostLookup_ = nullptr;
};

TEST_F(PlugInLoadTest, ExportsGetPlugInAlone) {
  // RTLD_NOLOAD yields a handle only if the module is already loaded. It still adds a reference,
  // which dlclose below gives back.
  void* module = dlopen(ModulePath().c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(dlsym(module, "_ZN8lumapage9ThePlugInEv"), nullptr);
  EXPECT_EQ(dlsym(module, "_ZN8lumapage15FactoryListHeadEv"), nullptr);
  EXPECT_EQ(LoadModule(), plugIn_);
  dlclose(module);
}

TEST_F(PlugInLoadTest, PlugInIDReadsBackAsSet) {
  // Starts with another value, so the check proves that GetPluginID writes its argument. The
  // plug-in is shared, so no earlier test may have set an ID.
  PluginID id{1};
  plugIn_->GetPluginID(id);
  EXPECT_EQ(id, kInvalidPluginID);
  plugIn_->SetPluginID(lumapage::kPluginID);
  plugIn_->GetPluginID(id);
  EXPECT_EQ(id, lumapage::kPluginID);
}

TEST_F(PlugInLoadTest, ResourceFileLiesBesideTheModule) {
  TsFile file;
  plugIn_->GetResourceFile(file);
  // The expected path has its symbolic links resolved and ".so" replaced by ".res".
  EXPECT_EQ(file.Path(), std::filesystem::canonical(ModulePath()).replace_extension(".res"));
}

TEST_F(PlugInLoadTest, LoadFailsCleanlyWithoutACoreProcedure) {
  for (const char* procedure : {zov::kRegisterProcAddress, zov::kReportError, zov::kUnregisterInterface,
                                zov::kGetUnregisterCountAddress, zov::kIsMultiThreaded}) {
    SCOPED_TRACE(procedure);
    hiddenProcedure = procedure;
    GRUser::Instance().SetProcLookup(&LookupHidingOne);
    // The count belongs to the whole process, so the tests compare it with its value at the start.
    int initialised = DRWInitializationCount();
    EXPECT_FALSE(plugIn_->Load());
    EXPECT_EQ(DRWInitializationCount(), initialised);  // DRW is not touched
  }
  // With no lookup at all, Load must also fail and not call through the null pointer.
  GRUser::Instance().SetProcLookup(nullptr);
  EXPECT_FALSE(plugIn_->Load());
}

TEST_F(PlugInLoadTest, LoadBindsAndUnloadReleases) {
  int initialised = DRWInitializationCount();
  ASSERT_TRUE(plugIn_->Load());
  EXPECT_EQ(DRWInitializationCount(), initialised + 1);
  // A second Load keeps the binding and initialises DRW again.
  ASSERT_TRUE(plugIn_->Load());
  EXPECT_EQ(DRWInitializationCount(), initialised + 2);
  EXPECT_TRUE(plugIn_->Unload());
  EXPECT_EQ(DRWInitializationCount(), initialised + 1);
  // Unload of an unbound plug-in still terminates DRW.
  EXPECT_TRUE(plugIn_->Unload());
  // Two loads and two unloads balance, so the count is back where it began.
  EXPECT_EQ(DRWInitializationCount(), initialised);
}

}  // namespace
