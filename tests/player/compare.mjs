// Plays one movie in the independent player and compares its picture with a reference picture.
//
//   node tests/player/compare.mjs MOVIE.swf REFERENCE.svg|REFERENCE.png [--out DIR] [--root ROOT]
//
// Prints the fraction of pixels that differ clearly and any error line of the player; the pictures
// go to DIR (NAME.player.png, NAME.svg.png, NAME.marks.png). ROOT is the build's package root of the
// player classes; without it, the one that the movie names is taken.

import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { movieClassRoot, openPlayer, renderSVG } from './player.mjs';

const { values, positionals } = parseArgs({
  allowPositionals: true,
  options: { out: { type: 'string' }, root: { type: 'string' } },
});
if (positionals.length !== 2) {
  console.error('usage: compare.mjs MOVIE.swf REFERENCE.svg|REFERENCE.png [--out DIR] [--root ROOT]');
  process.exit(2);
}
const [moviePath, referencePath] = positionals;
const movie = fs.readFileSync(moviePath);
const name = path.basename(moviePath, path.extname(moviePath));
const out = values.out || fs.mkdtempSync(path.join(os.tmpdir(), 'player-'));
const player = await openPlayer({ out });
try {
  const played = await player.play(movie, { name, ourRoot: values.root || movieClassRoot(movie) });
  const reference = referencePath.endsWith('.svg') ? renderSVG(referencePath, played.width, played.height)
                                                   : fs.readFileSync(referencePath);
  const fraction = await player.compare(played.shot, reference, name);
  for (const line of played.log) console.log(`player: ${line}`);
  console.log(`${(fraction * 100).toFixed(2)}% of pixels differ clearly; pictures in ${out}`);
} finally {
  await player.close();
}
