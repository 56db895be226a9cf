import { normalizeTag } from "@/search/normalizeTag";
import { randomSubset } from "@/search/randomSubset";
import type { SnapshotAsset } from "@/search/snapshotAsset";
import { computeSuggestions } from "@/search/suggestions";
import { buildTagIndex, type TagIndex } from "@/search/tagIndex";
import { createTagMatcher, searchTags } from "@/search/tagMatcher";

const immediate = () => Promise.resolve();
const asset = (id: string, assetType: string, tags: unknown, extra: Partial<SnapshotAsset> = {}): SnapshotAsset => ({
  id,
  name: id,
  assetType,
  tags: tags as string[],
  status: "PUBLISHED",
  images: [{ id: `${id}-t`, path: "p", imageType: "THUMBNAIL" }],
  ...extra,
});

describe("normalizeTag", () => {
  it.each([
    ["Wood", "wood"],
    ["WOOD!", "wood"],
    ["  wood  ", "wood"],
    ["café", "caf"],
    ["ma1234", "ma1234"],
    ["hard-wood", "hard-wood"],
    ["3d", undefined],
    ["brushed metal", undefined],
    ["wood_grain", undefined],
    ["MA123", undefined],
    ["mc045", undefined],
    ["!!", undefined],
    [42, undefined],
  ])("%j → %j", (raw, expected) => expect(normalizeTag(raw)).toBe(expected));
});

describe("fuzzy scores", () => {
  const matcher = createTagMatcher([
    "wood",
    "hardwood",
    "woody",
    "wod",
    "the-long-name-of-a-wood",
    "x".repeat(22) + "wood",
  ]);
  const scoreOf = (word: string, tag: string) => searchTags(matcher, word, 50).find((hit) => hit.tag === tag)?.score;

  it.each([
    // exact match scores 0; otherwise errors ÷ length + distance ÷ 100, at least 0.001
    ["wood", "wood", 0],
    ["WOOD", "wood", 0],
    ["wood", "woody", 0.001],
    ["wood", "hardwood", 0.04],
    ["wood", "wod", 0.25],
    ["wood", "the-long-name-of-a-wood", 0.19],
    ["wood", "x".repeat(22) + "wood", undefined],
  ])("%s in %s", (word, tag, expected) => {
    const score = scoreOf(word, tag);
    if (expected === undefined || expected > 0.2) expect(score).toBeUndefined();
    else expect(score).toBeCloseTo(expected, 6);
  });

  it("sorts best first and keeps collection order for equal scores", () => {
    const hits = searchTags(createTagMatcher(["woodz", "wood", "woods", "awood"]), "wood", 10);
    expect(hits.map((hit) => hit.tag)).toEqual(["wood", "woodz", "woods", "awood"]);
  });
});

describe("suggestions", () => {
  let index: TagIndex;
  beforeAll(async () => {
    index = await buildTagIndex(
      [
        asset("a", "MATERIAL", ["Wood", "floor", "oak", "hardwood"]),
        asset("b", "MODEL", ["wood", "chair", "furniture"]),
        asset("c", "MATERIAL", ["metal", "brushed", "steel"]),
        asset("d", "texture", ["Metal", "scratches"]),
        asset("e", "HDRI", "not a list"),
        asset("f", "HDRI", undefined),
      ],
      immediate,
    );
  });
  const texts = (text: string, type = "") => computeSuggestions(text, index, type).map((s) => s.text);

  it.each([
    ["", "", []],
    ["wood", "", ["Wood", "Hardwood"]],
    ["wood", "model", ["Wood"]],
    ["chair", "MATERIAL", []],
    ["metal", "texture", ["Metal"]],
    ["brushed metal", "", ["Brushed Metal"]],
    ["metal brushed", "", ["Metal Brushed"]],
    ["wood chair", "MATERIAL", []],
    ["wood chair", "", ["Wood Chair"]],
    ["wood wood", "", ["Wood Wood", "Wood Hardwood", "Hardwood Wood", "Hardwood Hardwood"]],
    ["oak  floor", "", []],
    ["oak floor wood", "", ["Oak Floor Wood", "Oak Floor Hardwood"]],
  ])("%j with type %j", (text, type, expected) => expect(texts(text, type)).toEqual(expected));

  it("keeps three hits per word from three words on, twenty-five below", async () => {
    // "hardwood" is the fifth hit for "wood": reachable with two words, not with three.
    const crowded = await buildTagIndex(
      [
        asset("z", "MATERIAL", ["oak", "floor", "hardwood"]),
        ...["wood", "woods", "wooden", "woody"].map((tag) => asset(tag, "MATERIAL", [tag])),
      ],
      immediate,
    );
    const suggested = (text: string) => computeSuggestions(text, crowded, "").map((s) => s.text);
    expect(suggested("oak hardwood")).toEqual(["Oak Hardwood"]);
    expect(suggested("oak wood")).toEqual(["Oak Hardwood"]);
    expect(suggested("oak floor hardwood")).toEqual(["Oak Floor Hardwood"]);
    expect(suggested("oak floor wood")).toEqual([]);
  });

  it("gives at most six and stays fast for any text", async () => {
    const many = await buildTagIndex(
      Array.from({ length: 30 }, (_, i) => asset(`m${i}`, "MATERIAL", [`wood${i}`, "wood"])),
      immediate,
    );
    expect(computeSuggestions("wood", many, "")).toHaveLength(6);
    for (const text of ["(.*+?[", "🌲🪵 wood", "a".repeat(10_000), "wo od ".repeat(2000)]) {
      const started = performance.now();
      expect(Array.isArray(computeSuggestions(text, many, ""))).toBe(true);
      expect(performance.now() - started).toBeLessThan(1000);
    }
  });
});

describe("randomSubset", () => {
  const pool = [
    asset("m1", "MATERIAL", [], { assetCollections: [{ id: "keep" }] }),
    asset("m2", "material", [], { assetCollections: [{ id: "drop" }] }),
    asset("m3", "MATERIAL", [], { status: "DRAFT" }),
    asset("m4", "MATERIAL", [], { images: [] }),
    asset("h1", "HDRI", []),
    asset("h2", "HDRI", []),
  ];
  const ids = (list: Array<{ id: string }>) => list.map((a) => a.id).sort();

  it.each([
    [{ count: 28 }, ["h1", "h2", "m1", "m2"]],
    [{ count: 28, assetType: "Material" }, ["m1", "m2"]],
    [{ count: 28, excludedCollectionIds: ["drop"] }, ["h1", "h2", "m1"]],
    [{ count: 28, assetType: "MODEL" }, []],
  ])("%j", (options, expected) => expect(ids(randomSubset(pool, options))).toEqual(expected));

  it("draws each candidate at most once, in drawing order", () => {
    const draws = [0.9, 0.9, 0.1, 0.5];
    const pick = randomSubset(pool, { count: 3 }, () => draws.shift() ?? 0);
    expect(pick.map((a) => a.id)).toEqual(["h2", "m1", "h1"]);
    expect(pick[0].thumbnailImage?.id).toBe("h2-t");
    expect(pool[4].thumbnailImage).toBeUndefined();
  });
});
