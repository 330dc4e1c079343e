/*
 * Stores assets as named entries of the package instead of as loose files. The manager opens an
 * entry in the package, and the resulting library stream is wrapped in a byte sink that the host's
 * stream class writes through. Write and flush failures are remembered in the sink and show up in
 * its stream state.
 */
#include <memory>

#include "base_asset_manager.h"
#include "lumapage/tervalo/zdl_file.h"
#include "lumapage/zdl/tervalo_stream.h"
#include "tervalo_check.h"

namespace lumapage {
namespace {

class TervaloXferBytes : public IXferBytes {
 public:
  explicit TervaloXferBytes(tvlo::ZZDLClientOutputStream* stream) : stream_(stream) {}
  ~TervaloXferBytes() override { delete stream_; }

  std::size_t Read(std::uint8_t*, std::size_t) override { return 0; }
  std::size_t Write(const std::uint8_t* buffer, std::size_t count) override {
    // Failure is permanent. If 1000 of 4096 bytes are taken, this call returns 1000, and every
    // later one returns 0 without reaching the stream.
    if (failed_) return 0;
    std::uint64_t reported = 0;
    const std::uint64_t taken = stream_->Write(buffer, count, &reported);
    // A cut-off entry must not count as written, whatever comes after.
    if (taken != count) failed_ = true;
    written_ += std::int64_t(taken);
    return std::size_t(taken);
  }
  // Moves nothing: whatever the arguments, the answer is the number of bytes taken so far.
  std::int64_t Seek(std::int64_t, SeekMode) override { return written_; }
  void Flush() override {
    if (stream_->Flush() != 0) failed_ = true;
  }
  StreamState GetStreamState() const override { return failed_ ? StreamState::kFailed : StreamState::kGood; }

 private:
  tvlo::ZZDLClientOutputStream* stream_;
  std::int64_t written_ = 0;
  bool failed_ = false;
};

class TervaloAssetManager : public BaseAssetManager {
 public:
  TervaloAssetManager(const TsFile& output, const TsFile& assetFolder, tvlo::CZDLFile* package,
                      const AssetSettings& settings)
      : BaseAssetManager(output, assetFolder, settings), package_(package) {}

  IKXStream* GetMainStream() override { return nullptr; }

  Ref<IKXStream> OpenAssetStream(const TsFile& path) override {
    tvlo::ZZDLClientOutputStream* stream = nullptr;
    if (!zdl::TervaloSucceeded(
            package_->OpenNamedOutputStream(EntryName(path).c_str(), &stream, 0, 0, 1, 0, 0, false)) ||
        !stream)
      return nullptr;
    return CreateIKXStreamForTervaloStream(stream);
  }
  bool AssetExists(const TsFile& path) override {
    std::uint64_t found = 0;
    return zdl::TervaloSucceeded(package_->FindEntry(EntryName(path).c_str(), &found, 0)) && found != 0;
  }

 private:
  // Opening and lookup must build the name the same way, or AssetExists would miss entries written
  // earlier. The generic form separates folders with forward slashes on every platform.
  static std::string EntryName(const TsFile& path) { return path.Path().generic_string(); }

  // Not owned; the package has to outlive the manager.
  tvlo::CZDLFile* package_;
};

}  // namespace

// Takes ownership: the wrapper deletes the library stream when it goes, so the caller must not.
Ref<IKXStream> CreateIKXStreamForTervaloStream(tvlo::ZZDLClientOutputStream* stream) {
  if (!stream) return nullptr;
  return StreamUtil::CreateMemoryStreamWrite(std::make_unique<TervaloXferBytes>(stream));
}

GraphicsSmartPtr<AssetManager> CreateTervaloAssetManager(const TsFile& output, const TsFile& assetFolder,
                                                         tvlo::CZDLFile* package,
                                                         const AssetSettings& settings) {
  if (!package) return nullptr;
  return GraphicsSmartPtr<AssetManager>::Adopt(
      new TervaloAssetManager(output, assetFolder, package, settings));
}

}  // namespace lumapage
