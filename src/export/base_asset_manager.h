#pragma once
// Everything of an asset manager but where the bytes go.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "lumapage/asset_manager.h"
#include "tessaryn/uid.h"

namespace lumapage {

struct UIDRefLess {
  bool operator()(const UIDRef& a, const UIDRef& b) const {
    return a.database != b.database ? std::less<IDataBase*>{}(a.database, b.database) : a.uid < b.uid;
  }
};

class BaseAssetManager : public AssetManager {
 public:
  BaseAssetManager(const TsFile& output, const TsFile& assetFolder, const AssetSettings& settings);

  Ref<IKXStream> NewAssetStream(const KXString& base, const KXString& extension, AssetName& out,
                                bool checkExisting) override;
  Ref<IKXStream> NewXMLAssetStream(const KXString& base, AssetName& out) override;
  bool MakeUniqueXMLAssetName(const KXString& base, AssetName& out, TsFile& path) override;
  KXString MakeUniqueName(const KXString& name) override;
  Ref<IKXStream> OpenAssetStreamForPath(const KXString& pathText) override;
  bool WriteImageAsset(const KXString& base, ZOVObject image, AssetName& out, const UIDRef& item,
                       ZOVObject colorSpace, std::uint32_t& rasterFormat, AssetStatus& status) override;
  ErrorCode CopyLinkedFileAsset(AssetName& out, const UIDRef& item, AssetStatus& status) override;
  bool CopyFileAsset(const TsFile& source, KXString& pathText) override;
  bool IsSourceInPlace(const KXString& pathText) const override { return inPlace_.contains(pathText); }
  ErrorCode Commit() override { return kSuccess; }
  bool Discard() override { return true; }
  void WriteDRWImageAsset(ZOVObject image, const KXString& base) override;
  void InstallTracingPort(drw::PortHandle& port, const KXString& base, bool dumpPaths,
                          bool dumpImages) override;
  std::optional<TsFile> GetAssetFile(const TsFile&) const override { return std::nullopt; }

 protected:
  const TsFile& OutputFile() const { return output_; }
  const AssetSettings& Settings() const { return settings_; }
  // A name and relative path for `base` + `extension` that no other asset of this manager has.
  TsFile MakeUniqueAssetName(const KXString& base, const KXString& extension, AssetName& out,
                             bool checkExisting);

 private:
  struct LinkedFileRecord {
    UIDRef link;
    TsFile source;
    AssetName asset;
  };
  struct FileRecord {
    TsFile source;
    AssetName asset;
  };
  struct ImageRecord;
  const ImageRecord* FindImage(const UIDRef& link, ZOVObject image, const UIDRef& item,
                               ZOVObject colorSpace) const;
  void AddImage(const UIDRef& item, ZOVObject image, ZOVObject colorSpace, const AssetName& asset,
                std::uint32_t rasterFormat, AssetStatus& status);
  // Copies the image's own compressed bytes into a "jpg" asset; false when it keeps none or a write fell
  // short.
  bool PassThroughJPEG(const KXString& name, ZOVObject image, AssetName& out);

  // Copies `source` into a new asset named after it; none when that failed.
  std::optional<AssetName> CopyIntoNewAsset(const TsFile& source, ErrorCode& failure);

  TsFile output_;
  TsFile assetFolder_;
  AssetSettings settings_;
  std::map<KXString, std::uint32_t> assetNameCounters_;
  std::set<KXString> assetPathsHandedOut_;  // lower-cased, as the counters' keys
  std::map<KXString, std::uint32_t> cleanNameCounters_;
  std::set<KXString> cleanNamesHandedOut_;
  std::vector<LinkedFileRecord> linkedFiles_;
  std::vector<FileRecord> files_;
  std::map<UIDRef, std::vector<std::shared_ptr<ImageRecord>>, UIDRefLess> images_;
  std::set<KXString> inPlace_;
};

// The path of an asset as text, "/" between its folders.
KXString AssetPathText(const TsFile& path);
// The link under which an item's linked file and images are recorded, or none.
std::optional<UIDRef> GetItemLink(const UIDRef& item);

}  // namespace lumapage
