/*
 * Gives each test a package file open for writing in a temporary folder, with an asset manager and
 * a port on it. A test builds a graphics state with Drawing, passes it to the port, then closes
 * the package and matches regular expressions against the entries read back from disk. The port is
 * made on the open file, so it has to go before the file is closed, both in Close() and in
 * TearDown().
 */
#pragma once
// A package open for writing in a folder of its own, a ZDL port on it, and the package read back.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <string>

#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "lumapage/asset_manager.h"
#include "lumapage/tervalo/zdl_file.h"
#include "shape_writer.h"
#include "support/package_entries.h"
#include "tervalo/tervalo_testing.h"
#include "zdl_port.h"
#include "zov/zov_handle.h"

namespace lumapage::zdl::testing {

class ZDLPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
    TervaloTestReset();
    // The process id and the test's name keep test programs that run side by side out of each
    // other's folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("zdl-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    ASSERT_EQ(tvlo::OpenZDLFile(path().c_str(), tvlo::CZDLFile::kCreate, &file_, nullptr, 0, 0), nullptr);
    assets_ = CreateDirectoryAssetManager(TsFile(folder_ / "out.vxd"), TsFile(std::filesystem::path()), {});
    port_ = MakeGraphicsObject<ZDLPort>(file_, settings_, assets_, nullptr);
  }
  void TearDown() override {
    port_.reset();
    // Null after Close(), so a package that the test has closed is not closed twice.
    if (file_) tvlo::CloseZDLFile(file_, nullptr, 0, 0);
    if (!getenv("ZDL_KEEP")) std::filesystem::remove_all(folder_);
  }

  std::string path() const { return (folder_ / "out.vxd").string(); }

  // Closes the package; the answer of the close.
  xkxb::KXBError* Close() {
    port_.reset();
    return tvlo::CloseZDLFile(std::exchange(file_, nullptr), nullptr, 0, 0);
  }

  std::string Entry(const std::string& name) const {
    return lumapage::testing::ReadPackageEntry(path(), name);
  }

  // Counts matches that do not overlap. In the patterns, [^>]* stays within one tag and \s* skips
  // the layout between tags.
  static std::size_t Count(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    return std::size_t(
        std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
  }

  static ErrorCode Code(const zov::CZOVError& error) { return error ? ErrorCode(error.ID()) : 0; }

  std::filesystem::path folder_;
  tvlo::CZDLFile* file_ = nullptr;
  ZDLPortSettings settings_;
  GraphicsSmartPtr<AssetManager> assets_;
  GraphicsSmartPtr<ZDLPort> port_;
};

// A DRW graphics-state port with a path, a paint and a matrix.
struct Drawing {
  zov::Object port;
  Drawing() { zov::Check(zov::Procs<drw::GStateProcs>().NewPort(port.Out())); }
  const drw::PortProcs& procs() const { return zov::Procs<drw::PortProcs>(); }
  // NewPath drops the earlier path but leaves the clip, so a test can clip to one rectangle and
  // then paint another.
  Drawing& Rect(float x, float y, float w, float h) {
    procs().NewPath(port.get());
    procs().Rect(port.get(), x, y, w, h);
    return *this;
  }
  Drawing& Color(float r, float g, float b) {
    zov::Object space, paint;
    zov::Check(
        zov::Procs<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
    const float rgb[3] = {r, g, b};
    zov::Check(zov::Procs<drw::PaintProcs>().NewConstantServer(space.get(), rgb, 3, paint.Out()));
    procs().SetColorServer(port.get(), paint.get(), nullptr, 0);
    return *this;
  }
  // The port keeps its clip in device space; a state hands it on in user space.
  GStateImpl state() const {
    zov::Object clip;
    zov::Check(zov::Procs<drw::GStateProcs>().GetClip(port.get(), clip.Out()));
    // Under Scale(2, 2), a clip made from the rectangle 0 0 10 5 is held as 0 0 20 10; the inverse
    // of this matrix brings it back to 0 0 10 5.
    DRWMatrix matrix;
    zov::Procs<drw::GStateProcs>().GetMatrix(port.get(), &matrix);
    return GStateImpl(drw::PortHandle::Share(port.get()),
                      TransformDRWPath(clip.get(), InvertMatrix2x3(matrix)), {});
  }
};

}  // namespace lumapage::zdl::testing
