// The demo catalogue: categories, ~40 assets with tags and images, collections. Deterministic,
// so tests can rely on names and counts.

const CATEGORY_PATHS = {
  ASSETS: [
    "Materials",
    "Materials_Wood",
    "Materials_Metal",
    "Materials_Stone",
    "Models",
    "Models_Furniture",
    "Models_Plants",
    "Textures",
    "Textures_Fabric",
    "Textures_Decals",
    "HDRIs",
    "HDRIs_Outdoor",
    "HDRIs_Studio",
    "Gobos",
    "Bokeh",
    "Industry_Automotive",
    "Industry_Food",
    "Industry_Architecture",
    "Style_Minimal",
    "Style_Rustic",
  ],
  COLLECTIONS: ["New", "Featured", "Free", "Interiors", "Interiors_Kitchen", "Nature", "Nature_Forest", "Urban"],
  PLAYLISTS: ["Playlists"],
};

function image(ownerId, imageType, ranking) {
  const id = `${ownerId}-${imageType.toLowerCase()}`;
  return { id, path: `raw/${id}.png`, imageType, ranking };
}

export function makeCategories() {
  const categories = [];
  for (const [categoryType, paths] of Object.entries(CATEGORY_PATHS)) {
    for (const path of paths) {
      const segments = path.split("_");
      categories.push({
        id: `cat-${path.toLowerCase().replace(/_/g, "-")}`,
        name: segments[segments.length - 1],
        path,
        status: "PUBLISHED",
        categoryType,
        images: [image(`cat-${path.toLowerCase()}`, "PREVIEW", 0)],
      });
    }
  }
  // One retired category, which the front end must not show.
  categories.push({
    id: "cat-retired",
    name: "Retired",
    path: "Materials_Retired",
    status: "UNPUBLISHED",
    categoryType: "ASSETS",
    images: [],
  });
  return categories;
}

const ASSET_SPECS = [
  // [name, type, category path, tags]
  ["Oak Planks", "MATERIAL", "Materials_Wood", ["wood", "oak", "floor"]],
  ["Walnut Veneer", "MATERIAL", "Materials_Wood", ["wood", "walnut", "furniture"]],
  ["Weathered Pine", "MATERIAL", "Materials_Wood", ["wood", "pine", "rustic"]],
  ["Brushed Steel", "MATERIAL", "Materials_Metal", ["metal", "steel", "brushed"]],
  ["Rusty Iron", "MATERIAL", "Materials_Metal", ["metal", "rust", "iron"]],
  ["Polished Copper", "MATERIAL", "Materials_Metal", ["metal", "copper"]],
  ["Carrara Marble", "MATERIAL", "Materials_Stone", ["stone", "marble", "white"]],
  ["Slate Tiles", "MATERIAL", "Materials_Stone", ["stone", "slate", "tiles"]],
  ["Cobblestone", "MATERIAL", "Materials_Stone", ["stone", "street", "urban"]],
  ["Car Paint Red", "MATERIAL", "Industry_Automotive", ["car", "paint", "glossy"]],
  ["Bread Crust", "MATERIAL", "Industry_Food", ["food", "bread"]],
  ["Concrete Minimal", "MATERIAL", "Style_Minimal", ["concrete", "minimal"]],
  ["Lounge Chair", "MODEL", "Models_Furniture", ["chair", "furniture", "interior"]],
  ["Dining Table", "MODEL", "Models_Furniture", ["table", "furniture", "kitchen"]],
  ["Bookshelf", "MODEL", "Models_Furniture", ["shelf", "furniture"]],
  ["Monstera Plant", "MODEL", "Models_Plants", ["plant", "monstera", "interior"]],
  ["Olive Tree", "MODEL", "Models_Plants", ["tree", "olive", "nature"]],
  ["Fern", "MODEL", "Models_Plants", ["plant", "fern", "forest"]],
  ["Sports Car Wheel", "MODEL", "Industry_Automotive", ["car", "wheel"]],
  ["Croissant", "MODEL", "Industry_Food", ["food", "pastry"]],
  ["Rustic Stool", "MODEL", "Style_Rustic", ["stool", "rustic", "wood"]],
  ["Linen Weave", "TEXTURE", "Textures_Fabric", ["fabric", "linen"]],
  ["Denim", "TEXTURE", "Textures_Fabric", ["fabric", "denim", "blue"]],
  ["Velvet", "TEXTURE", "Textures_Fabric", ["fabric", "velvet"]],
  ["Scratches", "TEXTURE", "Textures_Decals", ["imperfection", "scratches"]],
  ["Fingerprints", "TEXTURE", "Textures_Decals", ["imperfection", "smudge"]],
  ["Graffiti Tag", "TEXTURE", "Textures_Decals", ["decal", "urban"]],
  ["Concrete Wall Texture", "TEXTURE", "Industry_Architecture", ["concrete", "wall"]],
  ["Sunny Meadow", "HDRI", "HDRIs_Outdoor", ["outdoor", "sunny", "nature"]],
  ["Overcast Field", "HDRI", "HDRIs_Outdoor", ["outdoor", "overcast"]],
  ["Sunset Beach", "HDRI", "HDRIs_Outdoor", ["outdoor", "sunset", "beach"]],
  ["Forest Clearing", "HDRI", "HDRIs_Outdoor", ["outdoor", "forest", "nature"]],
  ["City Night", "HDRI", "HDRIs_Outdoor", ["outdoor", "night", "urban"]],
  ["Softbox Studio", "HDRI", "HDRIs_Studio", ["studio", "softbox"]],
  ["Three Point Studio", "HDRI", "HDRIs_Studio", ["studio", "product"]],
  ["Window Blinds", "GOBO", "Gobos", ["gobo", "window", "shadow"]],
  ["Leaf Shadows", "GOBO", "Gobos", ["gobo", "leaves", "nature"]],
  ["Hexagon Bokeh", "BOKEH_MAPS", "Bokeh", ["bokeh", "hexagon"]],
  ["Circle Bokeh", "BOKEH_MAPS", "Bokeh", ["bokeh", "circle"]],
  ["Old Draft Material", "MATERIAL", "Materials_Wood", ["draft"]],
];

const COLLECTION_SPECS = [
  // [id, name, categories, asset indexes]
  ["col-kitchen", "Modern Kitchen", ["Interiors", "Interiors_Kitchen", "Featured"], [0, 6, 13, 15]],
  ["col-living", "Living Room", ["Interiors", "Featured"], [1, 12, 14, 15, 21]],
  ["col-forest", "Forest Walk", ["Nature", "Nature_Forest", "Featured"], [16, 17, 31, 36]],
  ["col-studio", "Product Studio", ["Featured"], [33, 34, 37, 38]],
  ["col-street", "Street Life", ["Urban"], [8, 26, 32]],
  ["col-garden", "Mediterranean Garden", ["Nature"], [16, 28, 30]],
  ["col-workshop", "Rustic Workshop", ["Interiors"], [2, 4, 20]],
  ["col-free", "Free Starter Pack", ["Free"], [0, 5, 10, 15, 20, 25]],
];

const slug = (text) =>
  text
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, "-")
    .replace(/^-|-$/g, "");
const TYPE_CODES = {
  MATERIAL: "MAT",
  MODEL: "MOD",
  TEXTURE: "TEX",
  HDRI: "HDR",
  GOBO: "GOB",
  BOKEH_MAPS: "BOK",
};

/** The demo assets; with `total` above their number, published sample materials fill up to it. */
export function makeAssets(total = ASSET_SPECS.length) {
  const base = Date.UTC(2025, 0, 1);
  const samples = Array.from({ length: Math.max(0, total - ASSET_SPECS.length) }, (_, i) => [
    `Sample Material ${String(i + 1).padStart(3, "0")}`,
    "MATERIAL",
    "Materials_Wood",
    ["sample", "wood"],
  ]);
  return [...ASSET_SPECS, ...samples].map(([name, assetType, categoryPath, tags], index) => {
    const number = String(index + 1).padStart(3, "0");
    const id = `asset-${number}`;
    const collections = COLLECTION_SPECS.filter(([, , , members]) => members.includes(index)).map(
      ([colId, colName]) => ({
        id: colId,
        name: colName,
      }),
    );
    return {
      id,
      name,
      slug: slug(name),
      assetCode: `QV-${TYPE_CODES[assetType]}-${number}`,
      productCode: `PRD${number}`,
      assetType,
      status: name.startsWith("Old Draft") ? "UNPUBLISHED" : "PUBLISHED",
      isFree: index % 5 === 0,
      uploaded: true,
      tags,
      categoryPath,
      publishedAt: new Date(base + index * 7 * 86400000).toISOString(),
      physicalSize: assetType === "MODEL" ? 80 + index : 200,
      resolutions: assetType === "MODEL" ? [] : ["R1K", "R2K", "R4K"],
      renderers: assetType === "MATERIAL" ? ["REDSHIFT", "ARNOLD", "OCTANE"] : [],
      assetCollections: collections,
      description: `${name}: a demo ${assetType.toLowerCase().replace("_", " ")} of the local catalogue.`,
      // The thumbnail comes second on purpose: the client must pick by type, not position.
      images: [image(id, "PREVIEW", 1), image(id, "THUMBNAIL", 0), image(id, "MARKETING", 2)],
    };
  });
}

export function makeCollections() {
  const base = Date.UTC(2025, 0, 1);
  return COLLECTION_SPECS.map(([id, name, categories], index) => ({
    id,
    name,
    status: "PUBLISHED",
    // The list order, newest first: the kitchen is the newest collection.
    publishedAt: new Date(base - index * 86400000).toISOString(),
    categories,
    description: `${name}: a demo collection.`,
    images: [image(id, "PREVIEW", 0)],
  }));
}

/** The files of an asset's archive: the manifest "<name>.zqva" and a few content files. */
export function archiveEntries(asset, png) {
  const folder = asset.slug;
  const manifest = JSON.stringify({
    assetCode: asset.assetCode,
    type: asset.assetType,
    productCode: asset.productCode,
  });
  const entries = [{ name: `${folder}/${folder}.zqva`, data: manifest }];
  if (asset.assetType === "MODEL") {
    entries.push({
      name: `${folder}/${folder}.fbx`,
      data: `Kaydara FBX Binary demo model ${asset.name}\n`,
    });
    entries.push({
      name: `${folder}/textures/${folder}_basecolor.png`,
      data: png,
      store: true,
    });
  } else if (asset.assetType === "HDRI") {
    entries.push({
      name: `${folder}/${folder}.hdr`,
      data: `#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 1 +X 1\n\u0080\u0080\u0080\u0080`,
    });
    entries.push({
      name: `${folder}/${folder}_preview.png`,
      data: png,
      store: true,
    });
  } else {
    entries.push({
      name: `${folder}/${folder}_basecolor.png`,
      data: png,
      store: true,
    });
    entries.push({
      name: `${folder}/${folder}_roughness.png`,
      data: png,
      store: true,
    });
  }
  return entries;
}
