// One-page scenes, each written twice: as a document for lumahost and as SVG for librsvg.
// `items` are the page's items (docs/documents.md); `svg` is what the SVG draws over the white page;
// `files` are written beside both.

const n = (v) => String(Math.round(v * 10) / 10);
const matrix = (m) => `matrix(${m.map((v) => String(Math.round(v * 1e4) / 1e4)).join(' ')})`;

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

const rect = (x, y, width, height, fill) => ({ type: 'rect', x, y, width, height, fill });
const svgRect = (x, y, width, height, fill) =>
  `<rect x="${x}" y="${y}" width="${width}" height="${height}" fill="${fill}"/>`;

const clipD = 'M 260 20 L 340 60 L 300 150 L 220 110 Z';
const groupBlendAndClip = {
  items: [
    rect(0, 60, 200, 40, '#ffd700'),
    { type: 'group', blend: 'multiply', items: [rect(20, 20, 70, 120, '#00ffff'), rect(60, 40, 110, 70, '#ff00ff')] },
    { type: 'group', clip: clipD, items: [rect(210, 10, 80, 150, '#ff8c00'), rect(290, 10, 60, 150, '#4b0082')] },
  ],
  svg: `${svgRect(0, 60, 200, 40, '#ffd700')}
<g style="mix-blend-mode:multiply">${svgRect(20, 20, 70, 120, '#00ffff')}${svgRect(60, 40, 110, 70, '#ff00ff')}</g>
<clipPath id="k"><path d="${clipD}"/></clipPath>
<g clip-path="url(#k)">${svgRect(210, 10, 80, 150, '#ff8c00')}${svgRect(290, 10, 60, 150, '#4b0082')}</g>`,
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

export const kScenes = [
  { name: 'strokes', page: { width: 300, height: 210 }, ...strokes() },
  { name: 'group_blend_clip', page: { width: 360, height: 170 }, ...groupBlendAndClip },
  { name: 'text', page: { width: 360, height: 120 }, ...text },
];

export function sceneDocument(scene) {
  return { page: scene.page, spreads: [{ pages: [{ items: scene.items }] }] };
}

export function sceneSVG(scene) {
  const { width, height } = scene.page;
  return `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" ` +
         `viewBox="0 0 ${width} ${height}">\n<rect width="${width}" height="${height}" fill="white"/>\n` +
         `${scene.svg}\n</svg>\n`;
}
