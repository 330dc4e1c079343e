// One-page scenes, each written twice: as a document for lumahost and as SVG for librsvg.
// `items` are the page's items (docs/documents.md); `svg` is what the SVG draws over the white page;
// `files` are written beside both.

import zlib from 'node:zlib';

// A small generator of its own, so that the scenes are the same on every run.
function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const n = (v) => String(Math.round(v * 10) / 10);
const matrix = (m) => `matrix(${m.map((v) => String(Math.round(v * 1e4) / 1e4)).join(' ')})`;

// A closed path of cubics whose control points reach far across it, so that it crosses itself.
function blob(next, cx, cy, r) {
  const point = () => [cx + (next() * 2 - 1) * r, cy + (next() * 2 - 1) * r];
  const start = point();
  let d = `M ${n(start[0])} ${n(start[1])}`;
  for (let i = 0; i < 4; ++i) {
    const [a, b, c] = [point(), point(), i === 3 ? start : point()];
    d += ` C ${[...a, ...b, ...c].map(n).join(' ')}`;
  }
  return `${d} Z`;
}

function blobs() {
  const next = random(19);
  const colours = ['#d7263d', '#1b998b', '#2e294e', '#f46036', '#c5d86d', '#3066be', '#8f2d56'];
  const items = [], svg = [];
  for (let row = 0; row < 3; ++row)
    for (let column = 0; column < 6; ++column) {
      const d = blob(next, 35 + column * 58, 38 + row * 62, 34);
      const fill = colours[(row * 6 + column) % colours.length];
      const rule = (row + column) % 2 ? 'evenodd' : 'nonzero';
      items.push({ type: 'path', d, rule, fill });
      svg.push(`<path d="${d}" fill="${fill}" fill-rule="${rule}"/>`);
    }
  return { items, svg: svg.join('\n') };
}

// Zigzags with every cap and join, and a dashed one, under a scale that is not the same both ways.
function strokes() {
  const scale = [1.5, 0, 0, 0.75, 10, 20];
  const rows = [
    { cap: 'butt', join: 'miter' },
    { cap: 'round', join: 'round' },
    { cap: 'square', join: 'bevel' },
    { cap: 'butt', join: 'miter', dash: [18, 9] },
  ];
  const items = [], svg = [];
  rows.forEach((row, i) => {
    const y = 40 + i * 62;
    const d = `M 20 ${y} L 60 ${y - 30} L 100 ${y} L 140 ${y - 30} L 180 ${y}`;
    const color = ['#1f4e79', '#a4262c', '#107c10', '#5c2d91'][i];
    items.push({ type: 'path', d, stroke: { color, width: 11, ...row }, transform: scale });
    const dash = row.dash ? ` stroke-dasharray="${row.dash.join(' ')}"` : '';
    svg.push(`<path d="${d}" fill="none" stroke="${color}" stroke-width="11" stroke-linecap="${row.cap}" ` +
             `stroke-linejoin="${row.join}" stroke-miterlimit="10"${dash} transform="${matrix(scale)}"/>`);
  });
  return { items, svg: svg.join('\n') };
}

const gradients = {
  items: [
    { type: 'rect', x: 20, y: 20, width: 200, height: 80,
      fill: { linear: [20, 20, 220, 100], stops: [[0, '#ffcc00'], [0.5, '#e0115f'], [1, '#1e3a8a']] } },
    { type: 'path', d: 'M 300 20 C 355 20 355 120 300 120 C 245 120 245 20 300 20 Z',
      fill: { radial: [300, 70, 50], stops: [[0, '#ffffff'], [1, '#006400']] } },
    { type: 'rect', x: 20, y: 120, width: 320, height: 50,
      fill: { linear: [20, 120, 20, 170], stops: [[0, '#000000'], [1, '#00bfff']] } },
  ],
  svg: `<defs>
<linearGradient id="a" gradientUnits="userSpaceOnUse" x1="20" y1="20" x2="220" y2="100">
<stop offset="0" stop-color="#ffcc00"/><stop offset="0.5" stop-color="#e0115f"/><stop offset="1" stop-color="#1e3a8a"/></linearGradient>
<radialGradient id="b" gradientUnits="userSpaceOnUse" cx="300" cy="70" r="50">
<stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#006400"/></radialGradient>
<linearGradient id="c" gradientUnits="userSpaceOnUse" x1="20" y1="120" x2="20" y2="170">
<stop offset="0" stop-color="#000000"/><stop offset="1" stop-color="#00bfff"/></linearGradient></defs>
<rect x="20" y="20" width="200" height="80" fill="url(#a)"/>
<path d="M 300 20 C 355 20 355 120 300 120 C 245 120 245 20 300 20 Z" fill="url(#b)"/>
<rect x="20" y="120" width="320" height="50" fill="url(#c)"/>`,
};

const rect = (x, y, width, height, fill) => ({ type: 'rect', x, y, width, height, fill });
const svgRect = (x, y, width, height, fill) =>
  `<rect x="${x}" y="${y}" width="${width}" height="${height}" fill="${fill}"/>`;

// A green square over a red one: in a transparency group no red may show through the green.
const groupOpacity = {
  items: [
    { type: 'group', opacity: 0.5, items: [rect(20, 20, 90, 70, '#ff0000'), rect(60, 50, 90, 70, '#00a000')] },
    { type: 'group', opacity: 0.7, items: [
      rect(190, 20, 90, 70, '#0000ff'),
      { type: 'group', opacity: 0.6, items: [rect(220, 40, 90, 70, '#ff0000'), rect(250, 70, 90, 70, '#00a000')] },
    ] },
  ],
  svg: `<g opacity="0.5">${svgRect(20, 20, 90, 70, '#ff0000')}${svgRect(60, 50, 90, 70, '#00a000')}</g>
<g opacity="0.7">${svgRect(190, 20, 90, 70, '#0000ff')}
<g opacity="0.6">${svgRect(220, 40, 90, 70, '#ff0000')}${svgRect(250, 70, 90, 70, '#00a000')}</g></g>`,
};

const clipD = 'M 260 20 L 340 60 L 300 150 L 220 110 Z';
const groupBlendAndClip = {
  items: [
    rect(0, 60, 200, 40, '#ffd700'),
    { type: 'group', blend: 'multiply', items: [rect(20, 20, 70, 120, '#00ffff'), rect(60, 40, 110, 70, '#ff00ff')] },
    { type: 'group', blend: 'multiply', opacity: 0.6,
      items: [rect(120, 80, 60, 70, '#00ffff'), rect(150, 110, 50, 50, '#ff00ff')] },
    { type: 'group', clip: clipD, items: [rect(210, 10, 80, 150, '#ff8c00'), rect(290, 10, 60, 150, '#4b0082')] },
  ],
  svg: `${svgRect(0, 60, 200, 40, '#ffd700')}
<g style="mix-blend-mode:multiply">${svgRect(20, 20, 70, 120, '#00ffff')}${svgRect(60, 40, 110, 70, '#ff00ff')}</g>
<g style="mix-blend-mode:multiply" opacity="0.6">${svgRect(120, 80, 60, 70, '#00ffff')}${svgRect(150, 110, 50, 50, '#ff00ff')}</g>
<clipPath id="k"><path d="${clipD}"/></clipPath>
<g clip-path="url(#k)">${svgRect(210, 10, 80, 150, '#ff8c00')}${svgRect(290, 10, 60, 150, '#4b0082')}</g>`,
};

// A PNG of RGBA rows, made here so that no picture file is kept.
function png(width, height, pixel) {
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const out = Buffer.alloc(body.length + 8);
    out.writeUInt32BE(data.length, 0);
    body.copy(out, 4);
    out.writeUInt32BE(zlib.crc32(body), body.length + 4);
    return out;
  };
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) Buffer.from(pixel(x, y)).copy(rows, y * (width * 4 + 1) + 1 + x * 4);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8);
  return Buffer.concat([Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]), chunk('IHDR', header),
                        chunk('IDAT', zlib.deflateSync(rows)), chunk('IEND', Buffer.alloc(0))]);
}

// Light colours whose right half is at alpha 110: over the black band that half must be dark.
const halfTransparent = png(96, 64, (x, y) => [
  200 + ((x * 2) % 56), 160 + ((y * 3) % 96), 255 - x, x < 48 ? 255 : 110]);
const turned = (() => {
  const angle = (-18 * Math.PI) / 180, c = Math.cos(angle), s = Math.sin(angle);
  const [cx, cy] = [130, 90];
  return [c, s, -s, c, cx - c * cx + s * cy, cy - s * cx - c * cy];
})();
const image = {
  files: { 'half_transparent.png': halfTransparent },
  items: [
    rect(0, 65, 260, 50, '#000000'),
    { type: 'image', file: 'half_transparent.png', x: 82, y: 58, width: 96, height: 64, transform: turned },
  ],
  svg: `${svgRect(0, 65, 260, 50, '#000000')}
<image href="half_transparent.png" x="82" y="58" width="96" height="64" transform="${matrix(turned)}"/>`,
};

// Transparency flattened: an overlapping half-transparent group over an opaque square, a multiply
// group over that, and a soft mask over an image, beside opaque squares that stay shapes.
const stripes = png(96, 64, (x, y) => [(x * 5) % 256, 90 + ((y * 4) % 160), 200 - x, 255]);
const flattening = {
  files: { 'stripes.png': stripes },
  settings: ['flatten-transparency=true'],
  items: [
    rect(20, 20, 90, 60, '#2050c0'),
    rect(150, 30, 110, 90, '#20a040'),
    { type: 'group', opacity: 0.5, items: [rect(200, 60, 90, 70, '#c02020'), rect(235, 90, 90, 70, '#e0c020')] },
    { type: 'group', blend: 'multiply', items: [rect(270, 120, 70, 50, '#40c0e0')] },
    { type: 'group', items: [{ type: 'image', file: 'stripes.png', x: 20, y: 100, width: 120, height: 80 }],
      mask: [rect(20, 100, 60, 80, '#ffffff')] },
    rect(300, 15, 45, 40, '#804080'),
  ],
  svg: `${svgRect(20, 20, 90, 60, '#2050c0')}${svgRect(150, 30, 110, 90, '#20a040')}
<g opacity="0.5">${svgRect(200, 60, 90, 70, '#c02020')}${svgRect(235, 90, 90, 70, '#e0c020')}</g>
<g style="mix-blend-mode:multiply">${svgRect(270, 120, 70, 50, '#40c0e0')}</g>
<mask id="m" maskUnits="userSpaceOnUse" x="0" y="0" width="360" height="200">${svgRect(20, 100, 60, 80, '#ffffff')}</mask>
<g mask="url(#m)"><image href="stripes.png" x="20" y="100" width="120" height="80" preserveAspectRatio="none"/></g>
${svgRect(300, 15, 45, 40, '#804080')}`,
};

// Each face's ascent, in ems: the first baseline of a frame lies one ascent below its top.
const kFaces = [
  { font: 'Liberation Sans', ascent: 1854 / 2048 },
  { font: 'DejaVu Serif', ascent: 1901 / 2048 },
];
const text = (() => {
  const items = [], svg = [];
  kFaces.forEach(({ font, ascent }, i) => {
    const [x, y, size] = [20, 20 + i * 50, 26];
    const words = i ? 'Pages that move' : 'Lumapage motion';
    items.push({ type: 'text', x, y, width: 320, height: 44,
                 paragraphs: [{ runs: [{ text: words, font, size, color: '#202060' }] }] });
    svg.push(`<text x="${x}" y="${n(y + ascent * size)}" font-family="${font}" font-size="${size}" ` +
             `fill="#202060">${words}</text>`);
  });
  return { items, svg: svg.join('\n') };
})();

// Text painted with a gradient, and text with an outline over it.
const textPaints = (() => {
  const { font, ascent } = kFaces[0];
  const [x, size] = [20, 30];
  const gradient = { linear: [20, 0, 300, 0], stops: [[0, '#e02020'], [1, '#2020e0']] };
  const items = [
    { type: 'text', x, y: 20, width: 320, height: 44,
      paragraphs: [{ runs: [{ text: 'Shaded words', font, size, color: gradient }] }] },
    { type: 'text', x, y: 70, width: 320, height: 44,
      paragraphs: [{ runs: [{ text: 'Outlined words', font, size, color: '#f0e020',
                              stroke: { color: '#202060', width: 1 } }] }] },
  ];
  const svg = [
    '<defs><linearGradient id="shade" gradientUnits="userSpaceOnUse" x1="20" y1="0" x2="300" y2="0">' +
      '<stop offset="0" stop-color="#e02020"/><stop offset="1" stop-color="#2020e0"/></linearGradient></defs>',
    `<text x="${x}" y="${n(20 + ascent * size)}" font-family="${font}" font-size="${size}" fill="url(#shade)">` +
      'Shaded words</text>',
    `<text x="${x}" y="${n(70 + ascent * size)}" font-family="${font}" font-size="${size}" fill="#f0e020" ` +
      'stroke="#202060" stroke-width="1">Outlined words</text>',
  ];
  return { items, svg: svg.join('\n') };
})();

// Text down vertical frames: Latin letters lie along their lines, turned a quarter turn clockwise,
// the first line one ascent in from the frame's right edge (inside its inset).
const verticalText = (() => {
  const items = [], svg = [];
  kFaces.forEach(({ font, ascent }, i) => {
    const [x, y, width, size, inset] = [40 + i * 150, 10, 100, 24, 6];
    const words = i ? 'Pages that move' : 'Lumapage motion';
    items.push({ type: 'text', x, y, width, height: 220, vertical: true, inset,
                 paragraphs: [{ runs: [{ text: words, font, size, color: '#202060' }] }] });
    const baseline = x + width - inset - ascent * size;
    svg.push(`<text transform="translate(${n(baseline)} ${y + inset}) rotate(90)" font-family="${font}" ` +
             `font-size="${size}" fill="#202060">${words}</text>`);
  });
  // A turned frame: its text space turns with it.
  const { font, ascent } = kFaces[0];
  const transform = [0.94, 0.342, -0.342, 0.94, 375, 0];
  items.push({ type: 'text', x: 0, y: 10, width: 60, height: 200, vertical: true, transform,
               paragraphs: [{ runs: [{ text: 'Turned frame', font, size: 20, color: '#602020' }] }] });
  svg.push(`<g transform="${matrix(transform)}"><text transform="translate(${n(60 - ascent * 20)} 10) rotate(90)" ` +
           `font-family="${font}" font-size="20" fill="#602020">Turned frame</text></g>`);
  return { items, svg: svg.join('\n') };
})();

// Links on a moved, a turned and a scaled rectangle: the border lies round the item where it is
// painted.
const links = (() => {
  const moved = [1, 0, 0, 1, 150, 30];
  const turnedLink = [0.866, 0.5, -0.5, 0.866, 250, -60];
  const scaled = [1.6, 0, 0, 0.8, 0, 100];
  const items = [], svg = [];
  for (const transform of [moved, turnedLink, scaled]) {
    items.push({ type: 'rect', x: 20, y: 40, width: 100, height: 50, fill: '#c02020', transform,
                 link: { url: 'https://example.org', border: { width: 2, color: '#1040c0' } } });
    svg.push(`<g transform="${matrix(transform)}">${svgRect(20, 40, 100, 50, '#c02020')}` +
             '<rect x="19" y="39" width="102" height="52" fill="none" stroke="#1040c0" stroke-width="2"/></g>');
  }
  return { items, svg: svg.join('\n') };
})();

// A frame whose first baseline lies one cap height (1409 of 2048 units) below its top, a frame
// with a dashed stroke round its box, which keeps its text the stroke's weight further in, and a
// justified frame whose last line ends at its foot (one descent, 434 units, below the baseline).
const textFrames = (() => {
  const { font, ascent } = kFaces[0];
  const size = 24, capHeight = 1409 / 2048, descent = 434 / 2048, weight = 4, inset = 6;
  const items = [
    { type: 'text', x: 20, y: 20, width: 320, height: 40, firstBaseline: { offset: 'cap-height' },
      paragraphs: [{ runs: [{ text: 'Capitals at the top', font, size, color: '#202060' }] }] },
    { type: 'text', x: 20, y: 80, width: 320, height: 60, inset,
      stroke: { color: '#a02020', width: weight, dash: [12, 6] },
      paragraphs: [{ runs: [{ text: 'Inside the stroke', font, size, color: '#206020' }] }] },
    { type: 'text', x: 20, y: 160, width: 320, height: 80, verticalAlign: 'justify', paragraphs: [
      { runs: [{ text: 'First at the top', font, size, color: '#602060' }] },
      { runs: [{ text: 'Last at the foot', font, size, color: '#602060' }] }] },
  ];
  const svg = [
    `<text x="20" y="${n(20 + capHeight * size)}" font-family="${font}" font-size="${size}" fill="#202060">` +
      'Capitals at the top</text>',
    `<rect x="20" y="80" width="320" height="60" fill="none" stroke="#a02020" stroke-width="${weight}" ` +
      'stroke-dasharray="12 6" stroke-miterlimit="10"/>',
    `<text x="${20 + weight + inset}" y="${n(80 + weight + inset + ascent * size)}" font-family="${font}" ` +
      `font-size="${size}" fill="#206020">Inside the stroke</text>`,
    `<text x="20" y="${n(160 + ascent * size)}" font-family="${font}" font-size="${size}" fill="#602060">` +
      'First at the top</text>',
    `<text x="20" y="${n(240 - descent * size)}" font-family="${font}" font-size="${size}" fill="#602060">` +
      'Last at the foot</text>',
  ];
  return { items, svg: svg.join('\n') };
})();

// Items set in a line: a rectangle, a turned one, a group, a stroked frame and a picture, in a
// frame of lines and in a frame of columns. The line's first baseline lies as far below the line's
// top as its tallest item is high; each item stands on it, one after the other from the line's
// start. A column is a line turned a quarter turn clockwise, its top at the frame's right edge.
const inlineItems = (() => {
  const squares = png(40, 30, (x, y) => [x * 6, y * 8, 200, 255]);
  const runs = [
    { inline: rect(0, 0, 30, 20, '#c02020') },
    { inline: { ...rect(0, 0, 20, 10, '#20a040'), transform: [0, 1, -1, 0, 0, 0] } },
    { inline: { type: 'group', items: [rect(4, 2, 10, 10, '#2050c0'), rect(24, 7, 10, 10, '#804080')] } },
    { inline: { type: 'text', x: 0, y: 0, width: 40, height: 20, stroke: { color: '#e0c020', width: 2 },
                paragraphs: [{ runs: [{ text: '' }] }] } },
    { inline: { type: 'image', file: 'squares.png', x: 0, y: 0, width: 40, height: 30 } },
  ];
  // The line, from its start and its top.
  const baseline = 30;
  const line = [
    svgRect(0, baseline - 20, 30, 20, '#c02020'),
    svgRect(30, baseline - 20, 10, 20, '#20a040'),
    svgRect(40, baseline - 15, 10, 10, '#2050c0'),
    svgRect(60, baseline - 10, 10, 10, '#804080'),
    `<rect x="70" y="${baseline - 20}" width="40" height="20" fill="none" stroke="#e0c020" stroke-width="2"/>`,
    `<image href="squares.png" x="110" y="${baseline - 30}" width="40" height="30" preserveAspectRatio="none"/>`,
  ].join('\n');
  const across = { x: 20, y: 20, width: 320, height: 80 };
  const down = { x: 250, y: 110, width: 90, height: 200 };
  return {
    files: { 'squares.png': squares },
    items: [
      { type: 'text', ...across, paragraphs: [{ runs }] },
      { type: 'text', ...down, vertical: true, paragraphs: [{ runs }] },
    ],
    svg: `<g transform="translate(${across.x} ${across.y})">${line}</g>
<g transform="matrix(0 1 -1 0 ${down.x + down.width} ${down.y})">${line}</g>`,
  };
})();

export const kScenes = [
  { name: 'blobs', page: { width: 360, height: 200 }, ...blobs() },
  { name: 'thin', page: { width: 300, height: 200 }, ...thinScene() },
  { name: 'thin_alone', page: { width: 300, height: 200 }, ...thinAloneScene() },
  { name: 'strokes', page: { width: 300, height: 210 }, ...strokes() },
  { name: 'gradients', page: { width: 360, height: 190 }, ...gradients },
  { name: 'group_opacity', page: { width: 360, height: 160 }, ...groupOpacity },
  { name: 'group_blend_clip', page: { width: 360, height: 170 }, ...groupBlendAndClip },
  { name: 'image', page: { width: 260, height: 180 }, ...image },
  { name: 'image_lossless', page: { width: 260, height: 180 }, settings: ['raster-compression=lossless'], ...image },
  { name: 'text', page: { width: 360, height: 120 }, ...text },
  { name: 'text_paints', page: { width: 360, height: 120 }, ...textPaints },
  { name: 'vertical_text', page: { width: 440, height: 240 }, ...verticalText },
  { name: 'vertical_text_raster', page: { width: 440, height: 240 }, settings: ['text-export=raster'],
    ...verticalText },
  { name: 'flattening', page: { width: 360, height: 200 }, ...flattening },
  { name: 'links', page: { width: 360, height: 200 }, ...links },
  { name: 'text_frames', page: { width: 360, height: 250 }, ...textFrames },
  { name: 'inline_items', page: { width: 360, height: 330 }, ...inlineItems },
];

export function sceneDocument(scene) {
  return { page: scene.page, spreads: [{ pages: [{ items: scene.items }] }], ...(scene.script && { script: scene.script }) };
}

// The SVG is of the movie's stage: the page's, or a selection's.
export function sceneSVG(scene) {
  const { width, height } = scene.stage || scene.page;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" ` +
         `viewBox="0 0 ${width} ${height}">\n<rect width="${width}" height="${height}" fill="white"/>\n` +
         `${scene.svg}\n</svg>\n`;
}

// Items of no height or no width: a line with a motion, a line as a button's state, links on lines,
// and a button with nothing in its up state. Alone, a line's stage is as high as its stroke (a
// thick one: a stage two pixels high is more than the player shows).
function line(d, extra = {}) {
  return { type: 'path', d, stroke: { color: '#000000', width: 2 }, ...extra };
}
function thinScene() {
  const lines = ['M 10 30 L 200 30', 'M 10 70 L 200 70', 'M 10 110 L 200 110', 'M 250 20 L 250 180'];
  return {
    items: [
      line(lines[0], { id: 'moving' }),
      { type: 'button', states: { up: [line(lines[1])] }, actions: [{ on: 'release', do: 'next-page' }] },
      line(lines[2], { link: { url: 'https://example.org' } }),
      line(lines[3], { link: { url: 'https://example.org' } }),
      { type: 'button', states: { up: [] }, actions: [{ on: 'release', do: 'next-page' }] },
    ],
    script: [{ on: 'moving/animation', set: { preset: 'fade-in' } }],
    svg: lines.map((d) => `<path d="${d}" stroke="#000000" stroke-width="2"/>`).join('\n'),
  };
}
function thinAloneScene() {
  return {
    items: [line('M 10 100 L 200 100', { id: 'alone', stroke: { color: '#000000', width: 20 } })],
    select: 'alone',
    stage: { width: 190, height: 20 },
    svg: svgRect(0, 0, 190, 20, '#000000'),
  };
}
