// Exports every scene with lumahost, plays the movie in the independent player and compares its
// picture with librsvg's picture of the scene's SVG.
//
//   node tests/player/picture_test.mjs --lumahost BIN --root ROOT --out DIR [--only NAME,...]
//
// ROOT is the package root of the player classes that the build names (LUMAPAGE_PLAYER_PACKAGE).

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { parseArgs } from 'node:util';

import { judgeRows, missingParts, openPlayer } from './player.mjs';
import { kScenes, sceneDocument, sceneSVG } from './scenes.mjs';

const { values } = parseArgs({
  options: { lumahost: { type: 'string' }, root: { type: 'string' }, out: { type: 'string' },
             only: { type: 'string' } },
});
if (!values.lumahost || !values.root || !values.out) {
  console.error('usage: picture_test.mjs --lumahost BIN --root ROOT --out DIR [--only NAME,...]');
  process.exit(2);
}
const missing = missingParts();
if (missing.length) {
  for (const line of missing) console.error(`player pictures cannot run: ${line}`);
  process.exit(1);
}

const only = values.only ? new Set(values.only.split(',')) : null;
const scenes = kScenes.filter((scene) => !only || only.has(scene.name));
fs.rmSync(values.out, { recursive: true, force: true });
fs.mkdirSync(values.out, { recursive: true });

function exportScene(scene) {
  const at = (suffix) => path.join(values.out, scene.name + suffix);
  for (const [name, bytes] of Object.entries(scene.files || {})) fs.writeFileSync(path.join(values.out, name), bytes);
  fs.writeFileSync(at('.json'), JSON.stringify(sceneDocument(scene), null, 1));
  fs.writeFileSync(at('.svg'), sceneSVG(scene));
  const settings = (scene.settings || []).flatMap((setting) => ['--set', setting]);
  if (scene.select) settings.push('--select', scene.select);
  // The exports keep their application data beside the scenes, never in the user's.
  execFileSync(values.lumahost, ['export', at('.json'), '-o', at('.swf'), ...settings],
               { stdio: ['ignore', 'ignore', 'inherit'],
                 env: { ...process.env, XDG_DATA_HOME: path.resolve(values.out, 'data') } });
  return { movie: fs.readFileSync(at('.swf')), svg: at('.svg') };
}

const player = await openPlayer({ out: values.out });
let failed;
try {
  failed = await judgeRows(scenes, (scene) => {
    const { movie, svg } = exportScene(scene);
    return player.compareWithSVG(movie, svg, { name: scene.name, ourRoot: values.root });
  }, values.out);
} finally {
  await player.close();
}
process.exit(failed ? 1 : 0);
