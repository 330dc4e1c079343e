// The texts that a story's special characters stand for, found from where the story is laid out.

#include "tessaryn/special_characters.h"

#include <string>

#include "drawing/drawing_ids.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/document.h"
#include "tessaryn/story.h"
#include "tessaryn/text.h"

namespace host::text {
namespace {

// The footnotes whose references lie before `index`, in story order.
std::int32_t FootnotesBefore(const IStoryText& story, std::int32_t index) {
  std::int32_t at = 0, notes = 0;
  for (const Paragraph& paragraph : story.GetParagraphs()) {
    for (const TextRun& run : paragraph.runs) {
      if (at >= index) return notes;
      if (!run.footnote.empty()) ++notes;
      at += std::int32_t(run.text.Length());
    }
    ++at;  // the paragraph break
  }
  return notes;
}

// The name of the page that the frame holding the character lies on: its number from 1.
WideString PageNumberAt(const UIDRef& story, std::int32_t index) {
  auto model = Query<ITextModel>(story);
  Ref<ITextFrame> frame = model ? model->QueryFrameAt(index) : nullptr;
  Ref<IDocumentUtils> utils = UtilsBoss::QueryUtils<IDocumentUtils>();
  if (!frame || !utils) return {};
  auto boss = Ref<IBoss>::Adopt(static_cast<IBoss*>(utils->QueryPageOf(frame.get(), IBoss::kDefaultIID)));
  auto pages = Query<IPageList>(UIDRef{story.database, story.database->GetRootUID()});
  return boss && pages ? pages->GetPageName(boss->GetUIDRef().uid).GetWideString() : WideString();
}

class SpecialCharacterUtils : public CKXUnknown<ISpecialCharacterUtils> {
 public:
  explicit SpecialCharacterUtils(IBoss* boss) : CKXUnknown(boss) {}

  WideString GetSpecialCharacterText(const UIDRef& story, std::int32_t index) const override {
    auto text = Query<IStoryText>(story);
    if (!text || index < 0 || index >= text->GetLength()) return {};
    switch (text->GetCharacters()[std::size_t(index)]) {
      case special_characters::kPageNumber: return PageNumberAt(story, index);
      case special_characters::kFootnoteNumber:
        return WideString::FromUTF8(std::to_string(FootnotesBefore(*text, index) + 1));
      case special_characters::kSectionMarker:
      default: return {};
    }
  }
};
TESSARYN_HOST_IMPLEMENTATION(SpecialCharacterUtils, impl::kSpecialCharacterUtils, false)

HostDeclaration specialCharacterUtils{[] {
  DeclareHostAddIn(kUtilsClass, {{ISpecialCharacterUtils::kDefaultIID, impl::kSpecialCharacterUtils}});
}};

}  // namespace
}  // namespace host::text
