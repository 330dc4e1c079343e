/*
 * Builds the XML document that the movie's runtime reads. SerializeDocumentDescription provides a
 * memory stream and a writer, WriteDocumentDescription fills them from the manager's collected
 * state, and the finished bytes are copied into a shared buffer. The manager must have received
 * its registrations beforehand, because the items are emitted here. The first item that fails ends
 * the document, and its error is returned in place of the bytes.
 */
#include "document_description.h"

#include <memory>

#include "element_scope.h"
#include "interactivity_manager.h"
#include "lumapage/item_geometry.h"
#include "lumapage/naming.h"
#include "page_transition_elements.h"
#include "runtime_bytecode.h"
#include "tessaryn/document.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"
#include "tessaryn/uri.h"

namespace lumapage {

namespace {

constexpr ErrorCode kFailure = 0x20501;

// Snaps values within about 1e-8 of either end to the end itself, so rounding noise doesn't reach
// the document: 99.999999995 becomes 100 and 0.000000005 becomes 0. Values beyond the ends are
// clamped.
double ClampedGrabPercent(double percent) {
  if (percent >= 99.99999999) return 100.0;
  if (percent - 1e-8 <= 0.0) return 0.0;
  return percent;
}

Attributes AppAttributes(LumoInteractivityManagerImpl& manager, const DescriptionOptions& options) {
  IDataBase* database = manager.Spreads().GetDataBase();
  Attributes app;
  Ref<IDocumentUtils> documents = UtilsBoss::QueryUtils<IDocumentUtils>();
  // A document whose binding can't be determined counts as left to right.
  const bool rightToLeft =
      database && documents &&
      documents->GetBindingDirection(database) == IDocumentUtils::BindingDirection::kRightToLeft;
  app.Bool("l2r", !rightToLeft).Int("w", manager.StageWidth()).Int("h", manager.StageHeight());
  // Only a preview gets a base address, made from the folder of the output file; if the folder
  // can't be turned into a URI, the attribute is left out.
  if (options.preview) {
    app.Bool("pvw", true);
    URI uri;
    Ref<IURIUtils> uris = UtilsBoss::QueryUtils<IURIUtils>();
    if (uris && uris->FolderToURI(options.outputFile.GetParent(), uri)) {
      // Gives the address an explicit, empty authority where the folder's URI has none.
      if (!uri.HasComponent(URI::kAuthority)) uri.SetComponent(URI::kAuthority, WideString());
      app.Text("bu", KXString(uri.GetURIW()));
    }
  }
  // White stands in when the document supplies no paper colour.
  const std::array<double, 3> paper = GetDocumentPaperColor(database).value_or(std::array{1.0, 1.0, 1.0});
  app.Text("bgcolor", FormatColorLiteralFromFloats(float(paper[0]), float(paper[1]), float(paper[2]), false));
  if (manager.Preferences().GetTransparentBackground()) app.Bool("xpbg", true);
  const KXMatrix& spread = manager.GetSpreadTransform().matrix;
  // The scale is written only when the spread transform really scales.
  if (spread.GetMatrixContent() & KXMatrix::kScaled)
    app.Real("sx", spread.GetXScale()).Real("sy", spread.GetYScale());
  return app;
}

void WriteBook(const BookOptions& book, IXMLOutStream& out) {
  WriteEmptyElement(out, "Book",
                    Attributes()
                        .Text("grab", "c")
                        .Real("grabpct", ClampedGrabPercent(book.grabPercent))
                        .Bool("tease", book.tease)
                        .Bool("slopeatrest", book.slopeAtRest));
}

// The items of every category, in category order; the first error stops the document.
ErrorCode WriteItems(LumoInteractivityManagerImpl& manager, IXMLOutStream& out) {
  for (const auto& [category, items] : manager.ItemLists()) {
    // A category without items gets no element.
    if (items.empty()) continue;
    ElementScope element(out, category);
    for (const auto& item : items)
      if (ErrorCode result = item->Emit(out, manager); result != kSuccess) return result;
  }
  return kSuccess;
}

void WriteTransitionList(LumoInteractivityManagerImpl& manager, IXMLOutStream& out) {
  const UIDList& exported = manager.Spreads();
  // Without exported spreads not even an empty list is written.
  if (exported.empty() || !exported.GetDataBase()) return;
  ElementScope element(out, "Transitions");
  // With no transition chosen, or with a transparent background, a single call with empty
  // arguments replaces the per-spread transitions, so the element is still present.
  if (manager.PageTransition() == kInvalidClass || manager.Preferences().GetTransparentBackground()) {
    WritePageTransition(out, {}, std::nullopt);
  } else {
    WriteTransitions(manager, out);
  }
}

}  // namespace

ErrorCode WriteDocumentDescription(LumoInteractivityManagerImpl& manager, IXMLOutStream& out,
                                   std::span<const zov::String> frameClassNames,
                                   const DescriptionOptions& options) {
  // Stays open until the function returns, on errors too. The caller must therefore close the
  // writer only after this call.
  ElementScope app(out, "App", AppAttributes(manager, options));
  if (manager.Preloader()) WriteEmptyElement(out, "Preloader");
  if (!frameClassNames.empty()) {
    ElementScope frames(out, "Frames");
    for (const zov::String& name : frameClassNames)
      WriteEmptyElement(out, "Frame", Attributes().Text("c", name));
  }
  if (manager.Book().book) WriteBook(manager.Book(), out);
  // An item's error skips the transitions and the scale mode, but the scopes still close what was
  // opened.
  if (ErrorCode result = WriteItems(manager, out); result != kSuccess) return result;
  WriteTransitionList(manager, out);
  if (options.preview) WriteEmptyElement(out, "ScaleMode", Attributes().Int("mode", options.scaleMode));
  return kSuccess;
}

SerializedDescription SerializeDocumentDescription(LumoInteractivityManagerImpl& manager,
                                                   std::span<const zov::String> frameClassNames,
                                                   const DescriptionOptions& options) {
  // Declared first, so it is destroyed last and outlives the stream and the writer that depend on
  // it.
  auto bytes = std::make_unique<CVirtualXferBytes>();
  Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(bytes.get());
  Ref<IXMLUtils> xml = UtilsBoss::QueryUtils<IXMLUtils>();
  if (!stream || !xml) return {kFailure, {}};
  Ref<IXMLOutStream> writer = xml->CreateXMLOutStream(stream.get());
  if (!writer) return {kFailure, {}};
  ErrorCode result = WriteDocumentDescription(manager, *writer, frameClassNames, options);
  // The writer is closed and released before its stream, and both before the bytes are read. This
  // happens ahead of the error test, so a failed document is shut down in the same order.
  writer->Close();
  writer.reset();
  stream->Close();
  if (result != kSuccess) return {result, {}};
  zov::SharedBuffer buffer = CopyToSharedBuffer(bytes->Bytes());
  if (!buffer) return {kFailure, {}};
  return {kSuccess, std::move(buffer)};
}

}  // namespace lumapage
