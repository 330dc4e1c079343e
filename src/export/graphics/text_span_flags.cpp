#include "text_span_flags.h"

#include "lumapage/graphics_port.h"

namespace lumapage {
namespace {

enum class Annotation { kAbsent, kMissing, kPresent };

// An annotation of the span's kind, and whether the text that it stands over is still the story's.
Annotation FindAnnotation(const ITextModel& text, const IComposedRun& span, InterfaceID kind) {
  Ref<IAnnotationRun> annotation = Query<IAnnotationRun>(&span, kind);
  if (!annotation) return Annotation::kAbsent;
  Ref<IComposedRun> base = annotation->QueryAnnotatedRun();
  if (!base || !text.QueryAttributesAt(base->GetStart())) return Annotation::kMissing;
  return Annotation::kPresent;
}

}  // namespace

std::uint16_t GetTextSpanAttributeFlags(const ITextModel& text, const IComposedRun& span) {
  const Annotation perCharacter = FindAnnotation(text, span, IAnnotationRun::kPerCharacterIID);
  if (perCharacter == Annotation::kMissing) return 0;
  const bool flushes = perCharacter == Annotation::kPresent ||
                       // This host's annotations carry no setting that joins them to the text after
                       // them: one of the run as a whole flushes its run's group too.
                       FindAnnotation(text, span, IAnnotationRun::kDefaultIID) == Annotation::kPresent;
  return flushes ? std::uint16_t(kFlushGroupB) : std::uint16_t(0);
}

std::uint16_t GetTextSpanPartState(const IComposedRun& span) {
  Ref<IComposedRun> owner = span.QueryOwner();
  const IRunPartList* parts = owner ? owner->GetPartList() : nullptr;
  if (!parts || parts->GetPartCount() <= 1 || parts->GetMode() != 1) return 0;
  if (parts->QueryContinuation()) return 1;
  const std::int32_t count = parts->GetPartCount();
  return count >= 2 && span.GetPartIndex() + 1 < count ? 1 : 2;
}

}  // namespace lumapage
