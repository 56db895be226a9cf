import {
  AssetType,
  DCC_OPTIONS,
  Dcc,
  DRAGGABLE_TYPES,
  HttpStatus,
  PORT_KEYS,
  RENDERERS_BY_DCC,
  SEND_ASSET_DCCS,
  TEXTURE_LIKE_TYPES,
  defaultRenderer,
  portKey,
  portLabel,
  shallowCopy,
} from "@/vocabulary";

describe("front-end vocabulary", () => {
  it("derives port keys and labels from the application list", () => {
    expect(portKey(Dcc.UNREAL_ENGINE)).toBe("unreal_engine");
    expect(portLabel(Dcc.UNREAL_ENGINE)).toBe("Unreal Engine Port");
    expect(PORT_KEYS).toEqual(["cinema4d", "blender", "houdini", "unreal_engine", "substance_painter"]);
    expect(DCC_OPTIONS.map((o) => o.label)).toEqual([
      "Cinema4D",
      "Blender",
      "Houdini",
      "Unreal Engine",
      "Substance Painter",
    ]);
    expect(SEND_ASSET_DCCS).toEqual([Dcc.CINEMA4D, Dcc.BLENDER, Dcc.HOUDINI]);
  });

  it.each([
    [Dcc.HOUDINI, "KARMA", 2],
    [Dcc.CINEMA4D, "", 1],
    [Dcc.BLENDER, "CYCLES", 1],
  ])("gives %s the default renderer %j", (dcc, renderer, choices) => {
    expect(defaultRenderer(dcc)).toBe(renderer);
    expect(RENDERERS_BY_DCC[dcc]).toHaveLength(choices);
  });

  it.each([
    [AssetType.MODEL, true, false],
    [AssetType.GOBO, true, true],
    [AssetType.BOKEH_MAPS, true, true],
    [AssetType.MATERIAL, false, false],
  ])("classes %s as draggable=%s texture-like=%s", (type, draggable, textureLike) => {
    expect(DRAGGABLE_TYPES.includes(type)).toBe(draggable);
    expect(TEXTURE_LIKE_TYPES.includes(type)).toBe(textureLike);
  });

  it("looks HTTP statuses up both ways and leaves out 103, 425 and 509", () => {
    expect(HttpStatus.ImUsed).toBe(226);
    expect(HttpStatus[418]).toBe("IAmATeapot");
    expect(HttpStatus[306]).toBe("SwitchProxy");
    expect(HttpStatus[511]).toBe("NetworkAuthenticationRequired");
    for (const code of [103, 425, 509]) expect(HttpStatus[code]).toBeUndefined();
  });

  it("copies records shallowly", () => {
    const inner = { a: 1 };
    const copy = shallowCopy({ inner });
    expect(copy.inner).toBe(inner);
    expect(shallowCopy(undefined)).toEqual({});
  });
});
