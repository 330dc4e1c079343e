#include "tessaryn/file.h"

namespace {

std::filesystem::path PathOf(const KXString& text) {
  std::string utf8 = text.GetUTF8String();
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

KXString TextOf(const std::filesystem::path& path) {
  std::u8string utf8 = path.generic_u8string();
  return KXString::FromUTF8(std::string_view(reinterpret_cast<const char*>(utf8.data()), utf8.size()));
}

}  // namespace

TsFile::TsFile(const KXString& path) : path_(PathOf(path)) {}

TsFile TsFile::AppendPath(const KXString& component) const {
  std::filesystem::path relative = PathOf(component).relative_path();
  return TsFile(relative.empty() ? path_ : path_ / relative);
}

KXString TsFile::GetBaseName(bool withExtension) const {
  return TextOf(withExtension ? path_.filename() : path_.stem());
}

KXString TsFile::GetExtension() const {
  std::u8string extension = path_.extension().generic_u8string();
  if (!extension.empty()) extension.erase(0, 1);
  return KXString::FromUTF8(
      std::string_view(reinterpret_cast<const char*>(extension.data()), extension.size()));
}

KXString TsFile::GetPathText() const { return TextOf(path_); }
