// The boss classes of the document model: which implementation answers which interface.

#include "document/document_ids.h"
#include "object_model/host_registry.h"
#include "tessaryn/document.h"
#include "tessaryn/frame_options.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "tessaryn/script.h"
#include "tessaryn/story.h"
#include "tessaryn/text.h"

namespace host {
namespace {

template <class Interface>
InterfaceBinding Bind(ImplementationID implementation) {
  return {Interface::kDefaultIID, implementation};
}
InterfaceBinding Marker(InterfaceID iid) { return {iid, impl::kMarker}; }

HostDeclaration documentClasses{[] {
  const std::vector<InterfaceBinding> document{
      Bind<IDocument>(impl::kDocument), Bind<IMasterSpreadList>(impl::kMasterSpreadList),
      Bind<IPageList>(impl::kPageList), Bind<ILayerList>(impl::kLayerList),
      Bind<IScript>(impl::kItemScript), Bind<ILinkedPathItem>(impl::kLinkedPathItem)};
  auto documentWith = [&](InterfaceBinding spreads) {
    std::vector<InterfaceBinding> bindings = document;
    bindings.insert(bindings.begin() + 1, spreads);
    return bindings;
  };
  DeclareHostClass({kDocumentClass, kInvalidClass, documentWith(Bind<ISpreadList>(impl::kSpreadList))});
  DeclareHostClass(
      {kEarlierDocumentClass, kInvalidClass, documentWith(Bind<ISpreadUIDList>(impl::kSpreadUIDList))});
  DeclareHostAddIn(kDocumentWorkspaceClass, {Bind<IPaperColor>(impl::kPaperColor),
                                             Bind<ITransparencyBlendSpace>(impl::kTransparencyBlendSpace)});
  DeclareHostClass({kDocumentLayerClass, kInvalidClass, {Bind<IDocumentLayer>(impl::kDocumentLayer)}});
  DeclareHostClass({kSpreadLayerClass,
                    kInvalidClass,
                    {Bind<ISpreadLayer>(impl::kSpreadLayer), Bind<IHierarchy>(impl::kHierarchy)}});
  DeclareHostClass(
      {kSpreadClass,
       kInvalidClass,
       {Bind<ISpread>(impl::kSpread), Bind<IHierarchy>(impl::kHierarchy), Bind<ITransform>(impl::kTransform),
        Bind<IGeometry>(impl::kGeometry), Bind<IScript>(impl::kItemScript)}});
  DeclareHostClass(
      {kMasterSpreadClass,
       kSpreadClass,
       {Bind<IMasterSpread>(impl::kMasterSpread), Bind<IMasterSpreadState>(impl::kMasterSpreadState)}});
  DeclareHostClass({kPageClass,
                    kInvalidClass,
                    {Bind<IHierarchy>(impl::kHierarchy), Bind<ITransform>(impl::kTransform),
                     Bind<IGeometry>(impl::kGeometry), Bind<IPathGeometry>(impl::kPathGeometry),
                     Bind<IPageMaster>(impl::kPageMaster)}});

  DeclareHostClass(
      {kPageItemClass,
       kInvalidClass,
       {Bind<IHierarchy>(impl::kHierarchy), Bind<ITransform>(impl::kTransform),
        Bind<IGeometry>(impl::kGeometry), Bind<IItemName>(impl::kItemName),
        Bind<IAdornmentList>(impl::kAdornmentList), Bind<IAttributeKindSets>(impl::kAttributeKindSets),
        Bind<IGraphicStyle>(impl::kGraphicStyle), Bind<IHyperlinkSourceRef>(impl::kHyperlinkSourceRef),
        Bind<IScript>(impl::kItemScript)}});
  DeclareHostClass({kPathItemClass, kPageItemClass, {Bind<IPathGeometry>(impl::kPathGeometry)}});
  DeclareHostClass({kTextFrameClass,
                    kPageItemClass,
                    {Bind<IPathGeometry>(impl::kPathGeometry), Bind<ITextFrame>(impl::kTextFrame),
                     Bind<ITextFrameOptions>(impl::kTextFrameOptions)}});
  DeclareHostClass({kGraphicFrameClass,
                    kPageItemClass,
                    {Bind<IPathGeometry>(impl::kPathGeometry), Bind<IGraphicFrame>(impl::kGraphicFrame)}});
  DeclareHostClass({kImageItemClass,
                    kPageItemClass,
                    {Bind<IPathGeometry>(impl::kPathGeometry), Bind<IPlacedImage>(impl::kPlacedImage),
                     Bind<ILinkedFile>(impl::kLinkedFile), Marker(kLinkedObjectMarker)}});
  const std::vector<InterfaceBinding> media{Bind<IPathGeometry>(impl::kPathGeometry),
                                            Bind<IMediaData>(impl::kMediaData),
                                            Bind<IMediaAttributes>(impl::kMediaAttributes),
                                            Bind<IMediaSize>(impl::kMediaSize),
                                            Bind<INavigationPoints>(impl::kNavigationPoints),
                                            Bind<ILinkedFile>(impl::kLinkedFile),
                                            Marker(kLinkedObjectMarker)};
  auto withMarker = [](std::vector<InterfaceBinding> bindings, InterfaceID marker) {
    bindings.push_back(Marker(marker));
    return bindings;
  };
  DeclareHostClass({kVideoItemClass, kPageItemClass, withMarker(media, kVideoItemMarker)});
  DeclareHostClass({kSoundItemClass, kPageItemClass, withMarker(media, kSoundItemMarker)});
  DeclareHostClass(
      {kGroupClass, kPageItemClass, {Bind<IClipData>(impl::kClipData), Bind<IStateName>(impl::kStateName)}});
  DeclareHostClass({kMultiStateObjectClass,
                    kPageItemClass,
                    {Bind<IMultiStateObject>(impl::kMultiStateObject), Bind<IStateName>(impl::kStateName)}});
  DeclareHostClass({kButtonClass,
                    kPageItemClass,
                    {Bind<IBehaviorList>(impl::kBehaviorList), Bind<IFormFieldState>(impl::kFormFieldState),
                     Bind<IPathGeometry>(impl::kPathGeometry), Marker(kFormFieldMarker)}});

  DeclareHostClass({kBehaviorClass, kInvalidClass, {Bind<IBehavior>(impl::kBehavior)}});
  DeclareHostClass({kMotionBehaviorClass, kBehaviorClass, {}});
  DeclareHostClass({kStoryClass, kInvalidClass, {Bind<IStoryText>(impl::kStoryText)}});
  DeclareHostClass(
      {kHyperlinkClass,
       kInvalidClass,
       {Bind<IHyperlink>(impl::kHyperlink), Bind<IHyperlinkAppearance>(impl::kHyperlinkAppearance)}});
  DeclareHostClass({kHyperlinkSourceClass, kInvalidClass, {Bind<IHyperlinkSource>(impl::kHyperlinkSource)}});
  DeclareHostClass(
      {kURLDestinationClass, kInvalidClass, {Bind<IHyperlinkDestination>(impl::kHyperlinkDestination)}});
  DeclareHostClass({kPageDestinationClass, kInvalidClass, {Bind<IPageDestination>(impl::kPageDestination)}});
  DeclareHostClass({kTextDestinationClass,
                    kInvalidClass,
                    {Bind<IHyperlinkDestination>(impl::kHyperlinkDestination),
                     Bind<ITextAnchorDestination>(impl::kTextAnchorDestination)}});
  DeclareHostClass({kTextMarkerClass, kInvalidClass, {Bind<ITextMarker>(impl::kTextMarker)}});
}};

}  // namespace
}  // namespace host
