// A generated catalogue snapshot for load tests: `count` published assets of the six types with
// about 3,000 distinct one-word tags (a few common, most rare), deterministic for a given count.

const PREFIXES = [
  "oak",
  "pine",
  "ash",
  "elm",
  "teak",
  "slate",
  "marble",
  "granite",
  "basalt",
  "clay",
  "brick",
  "tile",
  "steel",
  "iron",
  "copper",
  "brass",
  "chrome",
  "zinc",
  "glass",
  "linen",
  "wool",
  "silk",
  "denim",
  "velvet",
  "moss",
  "fern",
  "leaf",
  "bark",
  "root",
  "sand",
  "dune",
  "rock",
  "pebble",
  "river",
  "ocean",
  "storm",
  "cloud",
  "sun",
  "night",
  "dawn",
  "dusk",
  "urban",
  "rural",
  "alpine",
  "desert",
  "forest",
  "meadow",
  "harbor",
  "studio",
  "neon",
  "rust",
  "paint",
  "plaster",
  "concrete",
  "asphalt",
  "gravel",
  "ivory",
  "ebony",
  "amber",
  "jade",
];
const SUFFIXES = [
  "",
  "wood",
  "stone",
  "metal",
  "grain",
  "panel",
  "floor",
  "wall",
  "roof",
  "plank",
  "board",
  "block",
  "beam",
  "weave",
  "knit",
  "fiber",
  "leaf",
  "shade",
  "light",
  "glow",
  "sky",
  "scape",
  "field",
  "path",
  "road",
  "street",
  "yard",
  "court",
  "hall",
  "room",
  "ware",
  "craft",
  "work",
  "line",
  "mark",
  "print",
  "cut",
  "worn",
  "aged",
  "crack",
  "chip",
  "dust",
  "dirt",
  "grime",
  "moss",
  "ivy",
  "frost",
  "snow",
  "rain",
  "mist",
];
const TYPES = ["MATERIAL", "MODEL", "TEXTURE", "HDRI", "GOBO", "BOKEH_MAPS"];

/** The distinct tags: prefix + suffix, 60 × 50 = 3,000. */
export const BIG_SNAPSHOT_TAGS = PREFIXES.flatMap((prefix) => SUFFIXES.map((suffix) => prefix + suffix));

function random(seed) {
  let state = seed >>> 0;
  return () => {
    state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
    return state / 2 ** 32;
  };
}

export function makeBigSnapshot(count) {
  const next = random(count);
  // Squaring skews the picks towards the front: a few tags are common, most are rare.
  const pickTag = () => BIG_SNAPSHOT_TAGS[Math.floor(next() ** 2 * BIG_SNAPSHOT_TAGS.length)];
  const base = Date.UTC(2024, 0, 1);
  return Array.from({ length: count }, (_, index) => {
    const id = `big-${index}`;
    const tags = new Set();
    const wanted = 3 + Math.floor(next() * 6);
    while (tags.size < wanted) tags.add(pickTag());
    // Every tag is used at least once.
    tags.add(BIG_SNAPSHOT_TAGS[index % BIG_SNAPSHOT_TAGS.length]);
    return {
      id,
      name: `Generated Asset ${index}`,
      assetCode: `QV-GEN-${index}`,
      productCode: `PRDG${index}`,
      assetType: TYPES[index % TYPES.length],
      status: "PUBLISHED",
      tags: [...tags],
      publishedAt: new Date(base + index * 3600000).toISOString(),
      assetCollections: [],
      images: [{ id: `${id}-thumbnail`, path: `raw/${id}.png`, imageType: "THUMBNAIL", ranking: 0 }],
    };
  });
}
