// The examples that the picture test plays, in the export modes that once showed a blank stage, at
// half size where that is enough, which keeps the player's pictures cheap. `frame` is the movie's
// frame of the first page (the preloader's frame comes before it).
const kHalfSize = ['size-mode=scale', 'scale=50'];

export const kExamples = [
  // Whole size: at half size its hairlines and small text are thinner than a pixel, where the two
  // painters' anti-aliasing differs.
  { name: 'showcase_appearance', example: 'showcase.json', settings: ['interactivity=appearance-only'], frame: 1 },
  { name: 'brochure_appearance', example: 'brochure.json', settings: ['interactivity=appearance-only', ...kHalfSize],
    frame: 1 },
  // Two frames a second: the first page appears only a while after the player has started.
  { name: 'transparency_slow', example: 'transparency.json',
    settings: ['flatten-transparency=true', 'frame-rate=2', ...kHalfSize], frame: 1 },
];
