// The texts that a story's special characters stand for, found from where the story is laid out.

#include "tessaryn/special_characters.h"

#include <string>

#include "drawing/drawing_ids.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/document.h"
#include "tessaryn/story.h"
#include "tessaryn/text.h"
#include "text/special_character_text.h"

namespace host::text {

bool IsSpecialCharacter(char16_t c) {
  return c == special_characters::kFootnoteNumber || c == special_characters::kPageNumber ||
         c == special_characters::kSectionMarker;
}

// Positions count UTF-16 units, with one more for each paragraph's break. A run that carries a
// footnote counts as one note, whatever the length of its text.
std::int32_t FootnotesBefore(const std::vector<Paragraph>& paragraphs, std::int32_t index) {
  std::int32_t at = 0, notes = 0;
  for (const Paragraph& paragraph : paragraphs) {
    for (const TextRun& run : paragraph.runs) {
      // Tested before the run is counted, so a marker at `index` itself is left out. With "ab", a
      // marker and "cd", index 2 gives 0 and index 3 gives 1.
      if (at >= index) return notes;
      if (!run.footnote.empty()) ++notes;
      at += std::int32_t(run.text.Length());
    }
    ++at;  // the paragraph break
  }
  // An index past the end gets the number of all notes.
  return notes;
}

WideString SpecialCharacterText(char16_t c, const UIDRef& frame, std::int32_t notesBefore) {
  switch (c) {
    case special_characters::kPageNumber: {
      // The page is found by way of the frame; when the utility, the frame, its page or the page
      // list is missing, the text is empty.
      Ref<IDocumentUtils> utils = UtilsBoss::QueryUtils<IDocumentUtils>();
      auto frameObject = Query<IHierarchy>(frame);
      if (!utils || !frameObject) return {};
      auto page =
          Ref<IBoss>::Adopt(static_cast<IBoss*>(utils->QueryPageOf(frameObject.get(), IBoss::kDefaultIID)));
      // The page list is looked up on the root object of the frame's own database.
      auto pages = Query<IPageList>(UIDRef{frame.database, frame.database->GetRootUID()});
      return page && pages ? pages->GetPageName(page->GetUIDRef().uid).GetWideString() : WideString();
    }
    // Numbers start at 1, and the frame plays no part in them.
    case special_characters::kFootnoteNumber: return WideString::FromUTF8(std::to_string(notesBefore + 1));
    default: return {};
  }
}

namespace {

class SpecialCharacterUtils : public CKXUnknown<ISpecialCharacterUtils> {
 public:
  explicit SpecialCharacterUtils(IBoss* boss) : CKXUnknown(boss) {}

  WideString GetSpecialCharacterText(const UIDRef& story, std::int32_t index) const override {
    auto text = Query<IStoryText>(story);
    auto model = Query<ITextModel>(story);
    if (!text || !model || index < 0 || index >= text->GetLength()) return {};
    const char16_t c = text->GetCharacters()[std::size_t(index)];
    // Ordinary characters skip the frame query and end with an empty text below.
    Ref<ITextFrame> frame = IsSpecialCharacter(c) ? model->QueryFrameAt(index) : nullptr;
    auto boss = frame ? Query<IBoss>(frame) : nullptr;
    // A character that no frame holds has no text, not even a footnote's number.
    if (!boss) return {};
    return SpecialCharacterText(c, boss->GetUIDRef(), FootnotesBefore(text->GetParagraphs(), index));
  }
};
TESSARYN_HOST_IMPLEMENTATION(SpecialCharacterUtils, impl::kSpecialCharacterUtils, false)

HostDeclaration specialCharacterUtils{[] {
  DeclareHostAddIn(kUtilsClass, {{ISpecialCharacterUtils::kDefaultIID, impl::kSpecialCharacterUtils}});
}};

}  // namespace
}  // namespace host::text
