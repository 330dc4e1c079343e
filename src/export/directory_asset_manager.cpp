#include <set>

#include "base_asset_manager.h"

namespace lumapage {
namespace {

constexpr std::uint32_t kLazyWriteFlags = 10;
constexpr FourCC kAnyType{0x3F3F3F3F};  // '????'

class DirectoryAssetManager : public BaseAssetManager {
 public:
  DirectoryAssetManager(const TsFile& output, const TsFile& assetFolder, const AssetSettings& settings)
      : BaseAssetManager(output, assetFolder, settings), root_(output.GetParent()) {
    if (!FileUtils::IsDirectory(root_)) FileUtils::CreateFolderIfNeeded(root_);
    mainStream_ = StreamUtil::CreateFileStreamWriteLazy(output, kLazyWriteFlags, kAnyType, kAnyType);
  }

  IKXStream* GetMainStream() override { return mainStream_.get(); }

  // An asset replaces a file of an earlier export at its place.
  Ref<IKXStream> OpenAssetStream(const TsFile& path) override {
    const TsFile file = *GetAssetFile(path);
    FileUtils::CreateFolderIfNeeded(file.GetParent());
    if (FileUtils::DoesFileExist(file)) FileUtils::Delete(file);
    return StreamUtil::CreateFileStreamWriteLazy(file, kLazyWriteFlags, kAnyType, kAnyType);
  }
  bool AssetExists(const TsFile& path) override { return FileUtils::DoesFileExist(*GetAssetFile(path)); }
  std::optional<TsFile> GetAssetFile(const TsFile& path) const override {
    return TsFile(root_.Path() / path.Path());
  }

 private:
  TsFile root_;
  Ref<IKXStream> mainStream_;
};

class AssetManagerCleanupWrapper : public AssetManager {
 public:
  AssetManagerCleanupWrapper(const TsFile& folder, AssetManager* wrapped)
      : wrapped_(wrapped), folder_(folder) {}

  IKXStream* GetMainStream() override { return wrapped_->GetMainStream(); }
  Ref<IKXStream> NewAssetStream(const KXString& base, const KXString& extension, AssetName& out,
                                bool checkExisting) override {
    return wrapped_->NewAssetStream(base, extension, out, checkExisting);
  }
  Ref<IKXStream> NewXMLAssetStream(const KXString& base, AssetName& out) override {
    return wrapped_->NewXMLAssetStream(base, out);
  }
  bool MakeUniqueXMLAssetName(const KXString& base, AssetName& out, TsFile& path) override {
    return wrapped_->MakeUniqueXMLAssetName(base, out, path);
  }
  KXString MakeUniqueName(const KXString& name) override { return wrapped_->MakeUniqueName(name); }
  Ref<IKXStream> OpenAssetStreamForPath(const KXString& pathText) override {
    return wrapped_->OpenAssetStreamForPath(pathText);
  }
  // Bitmaps are not recorded: the discard leaves them.
  bool WriteImageAsset(const KXString& base, ZOVObject image, AssetName& out, const UIDRef& item,
                       ZOVObject colorSpace, std::uint32_t& rasterFormat, AssetStatus& status) override {
    return wrapped_->WriteImageAsset(base, image, out, item, colorSpace, rasterFormat, status);
  }
  ErrorCode CopyLinkedFileAsset(AssetName& out, const UIDRef& item, AssetStatus& status) override {
    const ErrorCode result = wrapped_->CopyLinkedFileAsset(out, item, status);
    if (result == kSuccess) Record(out.path);
    return result;
  }
  bool CopyFileAsset(const TsFile& source, KXString& pathText) override {
    const bool copied = wrapped_->CopyFileAsset(source, pathText);
    if (copied) Record(pathText);
    return copied;
  }
  bool IsSourceInPlace(const KXString& pathText) const override {
    return wrapped_->IsSourceInPlace(pathText);
  }
  ErrorCode Commit() override { return wrapped_->Commit(); }
  void WriteDRWImageAsset(ZOVObject image, const KXString& base) override {
    wrapped_->WriteDRWImageAsset(image, base);
  }
  void InstallTracingPort(drw::PortHandle& port, const KXString& base, bool dumpPaths,
                          bool dumpImages) override {
    wrapped_->InstallTracingPort(port, base, dumpPaths, dumpImages);
  }
  // Deletes what was copied and then the folder, which goes only when it is empty.
  bool Discard() override {
    wrapped_->Discard();
    for (const auto& name : recorded_) FileUtils::Delete(folder_.AppendPath(KXString::FromUTF8(name)));
    return FileUtils::Delete(folder_);
  }
  Ref<IKXStream> OpenAssetStream(const TsFile& path) override { return wrapped_->OpenAssetStream(path); }
  bool AssetExists(const TsFile& path) override { return wrapped_->AssetExists(path); }
  std::optional<TsFile> GetAssetFile(const TsFile& path) const override {
    return wrapped_->GetAssetFile(path);
  }

 private:
  // A linked file that is its own asset was not copied, and is the user's.
  void Record(const KXString& pathText) {
    if (wrapped_->IsSourceInPlace(pathText)) return;
    recorded_.insert(std::filesystem::path(pathText.GetUTF8String()).filename().string());
  }

  GraphicsSmartPtr<AssetManager> wrapped_;
  TsFile folder_;
  std::set<std::string> recorded_;
};

}  // namespace

GraphicsSmartPtr<AssetManager> CreateDirectoryAssetManager(const TsFile& output, const TsFile& assetFolder,
                                                           const AssetSettings& settings) {
  return GraphicsSmartPtr<AssetManager>::Adopt(new DirectoryAssetManager(output, assetFolder, settings));
}

GraphicsSmartPtr<AssetManager> CreateAssetManagerCleanupWrapper(const TsFile& folder, AssetManager* manager) {
  if (!manager) return nullptr;
  return GraphicsSmartPtr<AssetManager>::Adopt(new AssetManagerCleanupWrapper(folder, manager));
}

}  // namespace lumapage
