#include "base_asset_manager.h"
#include "lumapage/tervalo/zdl_file.h"
#include "lumapage/tervalo_stream.h"

namespace lumapage {
namespace {

// Assets as entries of the open package; the entry name is the asset's relative path.
class TervaloAssetManager : public BaseAssetManager {
 public:
  TervaloAssetManager(const TsFile& output, const TsFile& assetFolder, tvlo::CZDLFile* package,
                      const AssetSettings& settings)
      : BaseAssetManager(output, assetFolder, settings), package_(package) {}

  IKXStream* GetMainStream() override { return nullptr; }

  // A library failure is not passed on: the stream is none.
  Ref<IKXStream> OpenAssetStream(const TsFile& path) override {
    if (!package_) return nullptr;
    tvlo::ZZDLClientOutputStream* stream = nullptr;
    if (xkxb::KXBError* error =
            package_->OpenNamedOutputStream(EntryName(path).c_str(), &stream, 0, 0, 1, 0, 0, false);
        error && error->status() != 1)
      return nullptr;
    return CreateIKXStreamForTervaloStream(stream);
  }

  // An entry that cannot be asked about counts as absent.
  bool AssetExists(const TsFile& path) override {
    if (!package_) return false;
    std::uint64_t found = 0;
    xkxb::KXBError* error = package_->FindEntry(EntryName(path).c_str(), &found, 0);
    return (!error || error->status() == 1) && found != 0;
  }

 private:
  static std::string EntryName(const TsFile& path) { return path.Path().generic_string(); }

  tvlo::CZDLFile* package_;
};

}  // namespace

GraphicsSmartPtr<AssetManager> CreateTervaloAssetManager(const TsFile& output, const TsFile& assetFolder,
                                                         tvlo::CZDLFile* package,
                                                         const AssetSettings& settings) {
  return GraphicsSmartPtr<AssetManager>::Adopt(
      new TervaloAssetManager(output, assetFolder, package, settings));
}

}  // namespace lumapage
