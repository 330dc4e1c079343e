#include "lumapage/error_conversion.h"

#include <gtest/gtest.h>

#include "drw/drw_library.h"
#include "lumapage/ids.h"

namespace lumapage {
namespace {

class ErrorConversionTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure)); }
};

TEST_F(ErrorConversionTest, HostCodesComeBackAndLibraryErrorsAreMapped) {
  EXPECT_FALSE(ErrorCodeToZOVError(kSuccess));
  EXPECT_EQ(ConvertZOVError(zov::CZOVError()), kSuccess);
  for (ErrorCode code : {kRasterizingFailed, kFailure, ErrorCode(0x7711)}) {
    zov::CZOVError error = ErrorCodeToZOVError(code);
    ASSERT_TRUE(error);
    EXPECT_EQ(error.Domain(), kHostErrorDomain);
    EXPECT_EQ(ConvertZOVError(error), code);
  }
  // Without a text for the code the message says so, and the code survives.
  EXPECT_STREQ(ErrorCodeToZOVError(0x12345).what(), "unknown error");

  const std::pair<std::int32_t, ErrorCode> library[] = {{1, 259}, {2, kCancel}, {7, kFailure}, {0, kFailure}};
  for (auto [id, code] : library)
    EXPECT_EQ(ConvertZOVError(zov::CZOVError("x", zov::kDomain, id)), code) << id;
  // Only the host's domain carries codes; in another one an ID is only mapped.
  EXPECT_EQ(ConvertZOVError(zov::CZOVError("x", "Other", 0x20508)), kFailure);
}

TEST_F(ErrorConversionTest, APortKeepsTheCodeUntilAsked) {
  zov::Object port;
  zov::Check(zov::Procs<drw::GStateProcs>().NewPort(port.Out()));
  drw::PortHandle handle = drw::PortHandle::Share(port.get());
  ASSERT_TRUE(handle);
  EXPECT_FALSE(SetPortErrorFromErrorCode(handle, kSuccess));
  EXPECT_EQ(ConvertZOVError(handle->GetZOVError(handle.get())), kSuccess);
  EXPECT_TRUE(SetPortErrorFromErrorCode(handle, kFlatteningFailed));
  ZOVError pending = handle->GetZOVError(handle.get());
  EXPECT_EQ(ConvertZOVError(pending), kFlatteningFailed);
  zov::Release(pending);
  // Code 0 leaves the pending error as it was.
  SetPortErrorFromErrorCode(handle, kSuccess);
  pending = handle->GetZOVError(handle.get());
  EXPECT_EQ(ConvertZOVError(pending), kFlatteningFailed);
  zov::Release(pending);
}

}  // namespace
}  // namespace lumapage
