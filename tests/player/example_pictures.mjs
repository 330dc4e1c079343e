// Exports the examples with lumahost, plays each movie in the independent player and compares the
// player's first page with tests/support/swf's painting of the same frame. Writing an SVG of a whole
// example would cost more than it tells, but a page that the player leaves blank, or draws unlike our
// painter, fails here.
//
//   node tests/player/example_pictures.mjs --lumahost BIN --paint BIN --examples DIR --root ROOT --out DIR
//
// ROOT is the package root of the player classes that the build names (LUMAPAGE_PLAYER_PACKAGE).

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { kExamples } from './examples.mjs';
import { judgeRows, kMostDiffering, missingParts, openPlayer } from './player.mjs';

const { values } = parseArgs({
  options: { lumahost: { type: 'string' }, paint: { type: 'string' }, examples: { type: 'string' },
             root: { type: 'string' }, out: { type: 'string' } },
});
if (!values.lumahost || !values.paint || !values.examples || !values.root || !values.out) {
  console.error('usage: example_pictures.mjs --lumahost BIN --paint BIN --examples DIR --root ROOT --out DIR');
  process.exit(2);
}
const missing = missingParts();
if (missing.length) {
  for (const line of missing) console.error(`example pictures cannot run: ${line}`);
  process.exit(1);
}
fs.rmSync(values.out, { recursive: true, force: true });
fs.mkdirSync(values.out, { recursive: true });

function exportAndPaint(row) {
  const at = (suffix) => path.join(values.out, row.name + suffix);
  const [movie, ours, empty] = [at('.swf'), at('.ours.png'), at('.empty.png')];
  const settings = row.settings.flatMap((setting) => ['--set', setting]);
  execFileSync(values.lumahost, ['export', path.join(values.examples, row.example), '-o', movie, ...settings],
               { stdio: ['ignore', 'ignore', 'inherit'] });
  // Frame 0 holds no page: our painter's picture of it is the empty stage.
  for (const [frame, file] of [[row.frame, ours], [0, empty]])
    execFileSync(values.paint, [movie, String(frame), file], { stdio: ['ignore', 'ignore', 'inherit'] });
  return { movie: fs.readFileSync(movie), ours: fs.readFileSync(ours), empty: fs.readFileSync(empty) };
}

const player = await openPlayer({ out: values.out });
let failed;
try {
  failed = await judgeRows(kExamples, async (row) => {
    const { movie, ours, empty } = exportAndPaint(row);
    if (await player.compare(ours, empty) <= kMostDiffering) throw new Error(`frame ${row.frame} holds no page`);
    const played = await player.play(movie, { name: row.name, ourRoot: values.root });
    return { fraction: await player.compare(played.shot, ours, row.name), log: played.log };
  }, values.out);
} finally {
  await player.close();
}
process.exit(failed ? 1 : 0);
