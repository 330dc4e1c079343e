/*
 * Makes the image, sound, video or swf item inside a graphic frame and fills it from the
 * description. The frame's box comes first, since the content copies its path and a media item
 * takes its size from it. An image is finished once its file link is set; the other kinds go on to
 * playback settings and navigation points.
 */
#include <cmath>

#include "document/loader/document_reader.h"
#include "document/loader/values.h"
#include "tessaryn/host_database.h"

namespace host::loader {

// A graphic frame with its content: the image or the media item fills the frame.
void DocumentReader::ReadPlaced(Fields& fields, const UIDRef& frame, Placed kind) {
  ReadBox(fields, frame);
  const std::string file = fields.Text("file");
  // A swf shares the video item's class; SetKind below tells the two apart.
  const ClassID cls = kind == Placed::kImage   ? kImageItemClass
                      : kind == Placed::kSound ? kSoundItemClass
                                               : kVideoItemClass;
  UID content = MakeItem(db_, cls, frame.uid);
  const UIDRef ref{db_, content};
  Query<IPathGeometry>(ref)->SetPaths({Query<IPathGeometry>(frame)->GetPath(0)}, FillRule::kNonZero);
  // Stored absolute: the description's folder is not the stored document's.
  Query<ILinkedFile>(ref)->SetLinkText(
      KXString::FromUTF8(std::filesystem::absolute(folder_ / file).lexically_normal().string()));
  if (kind == Placed::kImage) return;
  auto media = Query<IMediaData>(ref);
  media->SetKind(kind == Placed::kSound ? MediaKind::kSound
                 : kind == Placed::kSWF ? MediaKind::kSWF
                                        : MediaKind::kVideo);
  if (const JSONValue* url = fields.Find("url"))
    media->SetURL(KXString::FromUTF8(Fields::AsText(*url, fields.At("url"))));
  auto attributes = Query<IMediaAttributes>(ref);
  attributes->SetFlag(media_keys::kPlayOnPageLoad, fields.Boolean("playOnPageLoad", false));
  attributes->SetFlag(media_keys::kLoop, fields.Boolean("loop", false));
  attributes->SetFlag(media_keys::kPlayOnPageTurn, fields.Boolean("playOnPageTurn", false));
  attributes->SetFlag(media_keys::kControllerOnRollover, fields.Boolean("controllerOnRollover", false));
  if (const JSONValue* skin = fields.Find("skin"))
    attributes->SetText(media_keys::kSkin, KXString::FromUTF8(Fields::AsText(*skin, fields.At("skin"))));
  const KXRect box = Query<IPathGeometry>(frame)->GetPathBounds();
  // The size is that of the frame, not one read from the media file, and is moved to the origin: a
  // box from x = 50 to 250 gives a width of 200 from 0.
  Query<IMediaSize>(ref)->SetNaturalRect({0, 0, box.Width(), box.Height()});
  if (const JSONValue* points = fields.Find("navigationPoints")) {
    if (kind == Placed::kSound) Fail(fields.At("navigationPoints"), "sound has no navigation points");
    if (!points->IsArray()) Fail(fields.At("navigationPoints"), "is not a list");
    std::vector<NavigationPoint> list;
    const JSONElements given(*points);
    for (std::size_t i = 0; i < given.size(); ++i) {
      Fields point(given[i], Index(fields.At("navigationPoints"), i));
      const double time = point.Number("time");
      // The limit keeps the milliseconds within 32 bits: 2000000 seconds are 2000000000, below
      // 2147483647.
      if (time < 0 || time > 2e6) Fail(point.At("time"), "lies from 0 to 2000000 seconds");
      // Ids count from 1 in list order, so none equals the -1 with which ResolveLater marks a name
      // it has not found.
      list.push_back({std::int32_t(i + 1), KXString::FromUTF8(point.Text("name")),
                      std::int32_t(std::lround(time * 1000))});
    }
    Query<INavigationPoints>(ref)->SetPoints(std::move(list));
  }
}

}  // namespace host::loader
