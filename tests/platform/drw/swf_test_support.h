/*
 * Builds a small movie whose only content is drawn through a port into a movie clip, exports it to
 * bytes and parses those bytes back for checks. A test constructs an SWFPage, draws on its port,
 * calls Export once and hands the result to ReadMovie. Export gives up the port and ends the clip
 * definition, so no drawing can follow it.
 */
#pragma once
// A movie with one page clip on frame 0, drawn through an SWF drawing port, as the export makes it.

#include "drw_test_support.h"
#include "swf_reader.h"

namespace drwtest {

struct SymbolNames {
  int asked = 0;
  // The client pointer has to be the SymbolNames that was handed over with the callback. Mode 3
  // gives "BlendGroup3", and asked lets a test see how often a name was requested.
  static ZOVObject Name(void* client, std::uint32_t mode) {
    ++static_cast<SymbolNames*>(client)->asked;
    return P<zov::StringProcs>().NewString(("BlendGroup" + std::to_string(mode)).c_str());
  }
};

struct SWFPage {
  zov::Object animation, frame, clip, clipFrame, context, port;
  SymbolNames names;

  SWFPage(std::uint32_t width, std::uint32_t height) {
    const auto& movie = P<drw::SWFAnimationProcs>();
    animation = zov::Object::Adopt(movie.NewSWFAnimation());
    movie.SetFrameDimensions(animation.get(), width, height);
    movie.SetSwfVersion(animation.get(), 10);
    movie.EnableAS3Support(animation.get());
    movie.SetCubicCurveTolerance(animation.get(), 2);  // twips
    frame = zov::Object::Adopt(movie.NewFrame(animation.get()));
    clip = zov::Object::Adopt(P<drw::SWFFrameProcs>().NewMovieClip(frame.get()));
    P<drw::SWFMovieClipProcs>().BeginDefinition(clip.get());
    clipFrame = zov::Object::Adopt(P<drw::SWFMovieClipProcs>().NewFrame(clip.get()));
    // The callbacks carry the address of this page's own names member, so the page must stay where
    // it was built for as long as names can be asked for.
    DRWSWFSymbolContextCallbacks callbacks{&names, &SymbolNames::Name, nullptr};
    context = zov::Object::Adopt(P<drw::SWFNewPortProcs>().NewSymbolContext(&callbacks));
    port = zov::Object::Adopt(P<drw::SWFNewPortProcs>().NewPort5(
        width, height, 10, clipFrame.get(), frame.get(), animation.get(), context.get()));
  }

  // Ends the page and writes the movie.
  std::vector<std::uint8_t> Export() {
    zov::Check(P<drw::SWFNewPortProcs>().FlushGraphics(port.get()));
    // The port goes before the definition it draws into is ended. It is null afterwards, which is
    // why Export can run only once.
    port.reset();
    P<drw::SWFMovieClipProcs>().EndDefinition(clip.get());
    zov::Object object = zov::Object::Adopt(P<drw::SWFMovieClipProcs>().NewObject(clip.get()));
    P<drw::SWFObjectProcs>().SetDepth(object.get(), 1);
    P<drw::SWFFrameProcs>().Show(frame.get(), object.get());
    zov::Object stream = zov::Object::Adopt(P<zov::StreamProcs>().NewMemoryStream());
    if (!P<drw::SWFAnimationProcs>().Export2(animation.get(), stream.get(), 1))
      throw zov::CZOVError(P<drw::SWFAnimationProcs>().GetExportError(animation.get()));
    std::size_t size = 0;
    const std::uint8_t* data = P<zov::StreamProcs>().GetMemoryData(stream.get(), &size);
    // The bytes are copied out because the stream is released on return.
    return {data, data + size};
  }
};

inline swfreader::Movie ReadMovie(const std::vector<std::uint8_t>& bytes) {
  std::string error;
  auto movie = swfreader::Read(bytes, &error);
  if (!movie) throw std::runtime_error("unreadable movie: " + error);
  return *movie;
}

}  // namespace drwtest
