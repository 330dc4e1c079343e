#pragma once
// The pages written beside an export: the HTML page that embeds an SWF movie and the ZDL package's
// template entry. Both are resources of the plug-in ('BBlb' 120 and 130) whose placeholders "^1" to
// "^9" stand for values written as UTF-8.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tessaryn/file.h"
#include "tessaryn/stream.h"

namespace lumapage {

inline constexpr FourCC kBlobResourceType{0x42426C62};  // 'BBlb'
inline constexpr ResourceID kHTMLPageTemplate{120};
inline constexpr ResourceID kZDLTemplate{130};

using TemplateValues = std::array<std::optional<std::string>, 9>;

// Copies `in` to `out`, a placeholder with a value replaced by it; "^" before anything else stays as it
// is, and the byte after a "^" never starts a placeholder. False when a write falls short.
bool ExpandTemplate(IKXStream* in, IKXStream* out, const TemplateValues& values);

// Text for markup: &, <, > and the double quote as entities. The apostrophe stays, so markup written
// with these values puts its attribute values in double quotes.
std::string EscapeForMarkup(std::string_view text);
// Text for a script string in either quote: backslash, both quotes, "<" and line breaks escaped.
std::string EscapeForScriptString(std::string_view text);
// Text for one segment of a relative URL: everything but letters, digits and "-._~" percent-escaped.
std::string EscapeForURLPath(std::string_view text);

// Writes "<movie's base name>.html" beside the movie; answers the page's file, or none.
std::optional<TsFile> WriteHTMLWrapper(const TsFile& movie, std::uint32_t width, std::uint32_t height,
                                       const KXString& scaleMode);
// Writes the ZDL template for `document` (its base name, the stage size) into `out`.
bool WriteTemplateResource(IKXStream* out, const TsFile& document, std::uint32_t width, std::uint32_t height);

Ref<IKXStream> OpenPlugInResourceStream(FourCC type, ResourceID id);
std::optional<TsFile> GetStreamFile(IKXStream* stream);
// File to file when both streams have one, else byte by byte.
bool CopyStreamFile(IKXStream* from, IKXStream* to);
bool OpenFileInEditor(const TsFile& file);
// The folder of an export's external files, beside the output: "movie.swf" gives "movie_Resources".
KXString GetResourcesFolderName(const TsFile& output);

}  // namespace lumapage
