#include "base_asset_manager.h"

#include <system_error>

#include "lumapage/ids.h"
#include "lumapage/page_templates.h"
#include "tessaryn/media.h"
#include "tessaryn/session.h"
#include "tessaryn/unicode.h"

namespace lumapage {
namespace {

bool IsUnsafeInName(char16_t c) { return c == u'%' || c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F; }

KXString Trimmed(const KXString& text) {
  std::u16string_view view = text.View();
  while (!view.empty() && UnicodeClass::IsWhiteSpace(view.front())) view.remove_prefix(1);
  while (!view.empty() && UnicodeClass::IsWhiteSpace(view.back())) view.remove_suffix(1);
  return KXString(view);
}

KXString Lowered(KXString text) {
  text.ToLower();
  return text;
}

KXString NumberedName(const KXString& name, std::uint32_t n) {
  if (n <= 1) return name;
  KXString numbered = name;
  if (!name.empty() && UnicodeClass::IsRomanDigit(name.View().back()))
    numbered.Append(std::u16string_view(u"_"));
  numbered.AppendNumber(std::int64_t(n));
  return numbered;
}

bool SameFile(const TsFile& a, const TsFile& b) {
  std::error_code error;
  return std::filesystem::equivalent(a.Path(), b.Path(), error) && !error;
}

}  // namespace

KXString CleanAssetName(const KXString& name) {
  std::u16string clean(name.View());
  for (char16_t& c : clean)
    if (IsUnsafeInName(c)) c = u'_';
  return KXString(std::u16string_view(clean));
}

KXString AssetPathText(const TsFile& path) { return KXString::FromUTF8(path.Path().generic_string()); }

std::optional<UIDRef> GetItemLink(const UIDRef& item) {
  if (!Query<ILinkedFile>(item)) return std::nullopt;
  return item;
}

BaseAssetManager::BaseAssetManager(const TsFile& output, const TsFile& assetFolder,
                                   const AssetSettings& settings)
    : output_(output), assetFolder_(assetFolder), settings_(settings) {}

TsFile BaseAssetManager::MakeUniqueAssetName(const KXString& base, const KXString& extension, AssetName& out,
                                             bool checkExisting) {
  const KXString clean = CleanAssetName(base);
  const KXString key = Lowered(Trimmed(clean));
  KXString suffix = Lowered(Trimmed(extension));
  if (!suffix.empty()) suffix = KXString(".") + suffix;

  std::uint32_t& counter = assetNameCounters_[key];
  // Counters of different base names can meet ("clip2" and the second "clip"): count on past every
  // path already handed out, as well as past files already there.
  for (;;) {
    const KXString name = NumberedName(clean, ++counter);
    TsFile path = assetFolder_.AppendPath(name + suffix);
    const KXString handedOut = Lowered(AssetPathText(path));
    if (assetPathsHandedOut_.contains(handedOut) || (checkExisting && AssetExists(path))) continue;
    assetPathsHandedOut_.insert(handedOut);
    out.name = name;
    out.path = AssetPathText(path);
    return path;
  }
}

Ref<IKXStream> BaseAssetManager::NewAssetStream(const KXString& base, const KXString& extension,
                                                AssetName& out, bool checkExisting) {
  return OpenAssetStream(MakeUniqueAssetName(base, extension, out, checkExisting));
}

Ref<IKXStream> BaseAssetManager::NewXMLAssetStream(const KXString& base, AssetName& out) {
  return NewAssetStream(base, "xml", out, true);
}

bool BaseAssetManager::MakeUniqueXMLAssetName(const KXString& base, AssetName& out, TsFile& path) {
  path = MakeUniqueAssetName(base, "xml", out, true);
  return true;
}

KXString BaseAssetManager::MakeUniqueName(const KXString& name) {
  const KXString trimmed = Trimmed(name);
  std::uint32_t& counter = cleanNameCounters_[trimmed];
  for (;;) {
    KXString unique = trimmed;
    if (++counter > 1) unique.AppendNumber(std::int64_t(counter));
    if (cleanNamesHandedOut_.insert(unique).second) return unique;
  }
}

Ref<IKXStream> BaseAssetManager::OpenAssetStreamForPath(const KXString& pathText) {
  return OpenAssetStream(TsFile(std::filesystem::path(pathText.GetUTF8String())));
}

std::optional<AssetName> BaseAssetManager::CopyIntoNewAsset(const TsFile& source, ErrorCode& failure) {
  AssetName asset;
  const TsFile path = MakeUniqueAssetName(source.GetBaseName(false), source.GetExtension(), asset, false);
  // A linked file that already lies where its copy would go is its own asset: opening the target
  // would destroy it.
  if (auto file = GetAssetFile(path); file && SameFile(*file, source)) {
    inPlace_.insert(asset.path);
    return asset;
  }
  Ref<IKXStream> target = OpenAssetStream(path);
  if (!target) {
    failure = kGenericFailure;
    return std::nullopt;
  }
  Ref<IKXStream> from = StreamUtil::CreateFileStreamReadLazy(source, 1);
  const bool copied = CopyStreamFile(from.get(), target.get());
  target->Close();
  if (!copied) {
    failure = kHTMLPageNotWritten;
    return std::nullopt;
  }
  return asset;
}

ErrorCode BaseAssetManager::CopyLinkedFileAsset(AssetName& out, const UIDRef& item, AssetStatus& status) {
  status = AssetStatus::kNotRecorded;
  Ref<IMediaUtils> media = UtilsBoss::QueryUtils<IMediaUtils>();
  if (!media) return kGenericFailure;
  const std::optional<TsFile> file = media->GetLinkedFile(item);
  if (!file) return kGenericFailure;
  if (!FileUtils::DoesFileExist(*file)) return kLinkedFileMissing;

  // A file placed more than once is copied once for the export.
  const std::optional<UIDRef> link = GetItemLink(item);
  if (link)
    for (const auto& record : linkedFiles_)
      if (record.source == *file) {
        out = record.asset;
        status = AssetStatus::kWrittenEarlier;
        return kSuccess;
      }

  ErrorCode failure = kSuccess;
  std::optional<AssetName> asset = CopyIntoNewAsset(*file, failure);
  if (!asset) return failure;
  out = *asset;
  if (link) {
    linkedFiles_.push_back({*link, *file, *asset});
    status = AssetStatus::kWritten;
  }
  return kSuccess;
}

bool BaseAssetManager::CopyFileAsset(const TsFile& source, KXString& pathText) {
  for (const auto& record : files_)
    if (record.source == source) {
      pathText = record.asset.path;
      return true;
    }
  ErrorCode failure = kSuccess;
  std::optional<AssetName> asset = CopyIntoNewAsset(source, failure);
  if (!asset) return false;
  files_.push_back({source, *asset});
  pathText = asset->path;
  return true;
}

}  // namespace lumapage
