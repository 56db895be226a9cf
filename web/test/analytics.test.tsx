// Usage analytics: the wrapper, the event table and AnalyticsInit, delivered by the real analytics
// client to the fake services' recording endpoint.
import { render } from "@testing-library/react";
import { startFakeServices, type FakeServices } from "../../tools/fake-services/server.js";
import { AnalyticsInit } from "@/analytics/AnalyticsInit";
import { analyticsLoaded, identifyAnalyticsUser, isAnalyticsReady, trackEvent } from "@/analytics/analytics";
import {
  trackCategoryVisit,
  trackCollectionCategoryVisit,
  trackCollectionVisit,
  trackFreeAssetsView,
  trackMarkAsFavorite,
  trackSearch,
  trackSearchResults,
} from "@/analytics/events";
import { trackDownload, trackSendAsset } from "@/analytics/assetEvents";
import { normaliseSearchTerm } from "@/analytics/searchTerm";
import { overrideSettings } from "@/config/settings";
import { StoreProvider, type StoreState } from "@/state/store";

const TOKEN = "0123456789abcdef0123456789abcdef";
const asset = { name: "Oak Planks", assetCode: "A1", productCode: "P1", isFree: true, id: "x" };
let services: FakeServices;
let gtag: ReturnType<typeof vi.fn> | undefined;

beforeAll(async () => {
  services = await startFakeServices({ quiet: true, allowOrigins: [window.location.origin] });
  overrideSettings({ analyticsApiHost: `${services.url}/analytics` });
});
afterAll(async () => {
  overrideSettings();
  await services.close();
});
beforeEach(() => {
  gtag = undefined;
});
afterEach(() => {
  delete (window as { gtag?: unknown }).gtag;
});

function withPageTag() {
  gtag = vi.fn();
  (window as { gtag?: unknown }).gtag = gtag;
  return gtag;
}
const tagged = () => gtag!.mock.calls.map(([, action, params]) => [action, params]);

/** Waits for the recording to hold what `done` looks for: the client sends in batches. */
// The client sends its queue every 5 s.
const DELIVERY_MS = 20000;

async function recorded<T>(
  done: (records: FakeServices["analytics"]) => T | undefined,
  timeoutMs = DELIVERY_MS - 2000,
) {
  const start = Date.now();
  for (;;) {
    const found = done(services.analytics);
    if (found) return found;
    if (Date.now() - start > timeoutMs) throw new Error(`not recorded: ${JSON.stringify(services.analytics)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

describe("search-term normalisation", () => {
  it.each([
    ["  Été — Bois  ", "ete - bois"],
    ["Oak–Pine", "oak-pine"],
    ["cafe\u0301 au  lait", "cafe au lait"],
    ["ÅNGSTRÖM\t\nWood", "angstrom wood"],
    ["plain", "plain"],
  ])("%j → %j", (text, normalised) => {
    expect(normaliseSearchTerm(text)).toBe(normalised);
  });

  it("sends the raw text when normalising fails", () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => undefined);
    const raw = 42 as unknown as string;
    expect(normaliseSearchTerm(raw)).toBe(raw);
    expect(error).toHaveBeenCalledWith("An error occurred while normalizing search term:", expect.any(TypeError));
  });
});

// These run before the client is initialised: the wrapper's flag is never reset.
describe("before initialisation", () => {
  it("without a token the client is never started", () => {
    render(
      <StoreProvider initialState={{ user: { id: "c1" } }}>
        <AnalyticsInit token="" />
      </StoreProvider>,
    );
    expect(isAnalyticsReady()).toBe(false);
    expect(Object.keys(localStorage).filter((key) => key.startsWith("mp_"))).toEqual([]);
  });

  it("events reach only the page tag, and identification does nothing", () => {
    expect(isAnalyticsReady()).toBe(false);
    trackEvent({ action: "early_without_tag", params: {} });
    withPageTag();
    trackSearch("  Oak  ");
    trackSearch("   ");
    identifyAnalyticsUser("user-1", "Studio");
    expect(tagged()).toEqual([["search", { search_term: "oak" }]]);
  });
});

describe("the analytics client", () => {
  function Init({ store }: { store: StoreState }) {
    return (
      <StoreProvider initialState={store}>
        <AnalyticsInit token={TOKEN} debug={false} />
      </StoreProvider>
    );
  }

  it(
    "initialises once, identifies with and without an organisation, and delivers every event",
    async () => {
      const view = render(<Init store={{ user: { id: "c1" } }} />);
      expect(isAnalyticsReady()).toBe(true);
      // The client is a script of its own, loaded when analytics starts.
      await analyticsLoaded();
      expect(Object.keys(localStorage).some((key) => key.startsWith(`mp_${TOKEN}`))).toBe(true);
      view.rerender(<Init store={{ user: { id: "c1" }, team: { id: "t", name: "Studio" } }} />);

      withPageTag();
      trackCategoryVisit("material_wood");
      trackSearchResults({ searchTerm: "oak", assetType: "MATERIAL" }, 0);
      trackCollectionCategoryVisit("Wood");
      trackCollectionVisit("Forest");
      trackFreeAssetsView();
      trackDownload(asset);
      trackMarkAsFavorite(asset);
      trackSearch("  Été — Bois  ");
      trackSendAsset({ ...asset, dcc: "blender", renderer: "CYCLES", triplanar: true });
      trackSendAsset({ ...asset, dcc: "", renderer: "", triplanar: false });
      expect(tagged()).toHaveLength(10);

      const expected = [
        ["category_visit", { name: "material_wood" }],
        ["search_results", { keywords: "oak", category: "", filter: "MATERIAL", context: "", result_count: "0" }],
        ["collection_category_visit", { name: "Wood" }],
        ["collection_visit", { name: "Forest" }],
        ["free_assets_view", {}],
        ["download", { name: "Oak Planks", assetCode: "A1", productCode: "P1", isFree: true }],
        ["mark_as_favorite", { name: "Oak Planks", productCode: "P1", assetCode: "A1" }],
        ["search", { search_term: "ete - bois" }],
        [
          "send_asset",
          {
            dcc: "blender",
            renderer: "CYCLES",
            productCode: "P1",
            assetCode: "A1",
            name: "Oak Planks",
            isFree: true,
            triplanar: true,
          },
        ],
        [
          "send_asset",
          {
            dcc: "",
            renderer: "",
            productCode: "P1",
            assetCode: "A1",
            name: "Oak Planks",
            isFree: true,
            triplanar: false,
          },
        ],
      ] as const;
      const tracks = await recorded((records) => {
        const events = records.filter((r) => r.kind === "track" && !String(r.event).startsWith("$"));
        return events.length >= expected.length ? events : undefined;
      });
      // The client sends its queue in batches and does not keep their order.
      const sent = tracks.map((r) => [r.event, r.properties]);
      expect(sent).toHaveLength(expected.length);
      for (const [event, properties] of expected) {
        expect(sent).toContainEqual([event, expect.objectContaining(properties)]);
      }
      expect(tracks.map((r) => r.event)).not.toContain("early_without_tag");
      expect(services.analytics.some((r) => r.event === "$mp_web_page_view")).toBe(true);

      // The client adds its own profile records; the organisation is set once, when it is known.
      const teamSets = await recorded((records) => {
        const sets = records.filter((r) => r.kind === "engage" && r.$set);
        return sets.length ? sets : undefined;
      });
      expect(teamSets).toHaveLength(1);
      expect(teamSets[0].$set).toMatchObject({ team_name: "Studio" });
      expect(teamSets[0].$token).toBe(TOKEN);
    },
    DELIVERY_MS,
  );

  it(
    "events are not written to web storage one by one",
    async () => {
      render(<Init store={{}} />);
      await analyticsLoaded();
      // Writes that change what is stored: those reach the disk (an equal value is no write).
      const changed: string[] = [];
      const write = Storage.prototype.setItem;
      vi.spyOn(Storage.prototype, "setItem").mockImplementation(function (this: Storage, key, value) {
        if (this.getItem(key) !== value) changed.push(key);
        write.call(this, key, value);
      });
      for (let i = 0; i < 20; i++) trackCategoryVisit(`soak_${i}`);
      await recorded((records) => {
        const names = records.map((r) => String((r.properties as { name?: unknown } | undefined)?.name));
        return names.filter((name) => name.startsWith("soak_")).length >= 20 ? names : undefined;
      });
      // No queue in storage; the client's own record may change once (its first event after
      // start), never once per event.
      expect(changed.filter((key) => key.startsWith("__mpq_"))).toEqual([]);
      expect(changed.length).toBeLessThanOrEqual(1);
    },
    DELIVERY_MS,
  );

  it(
    "a failing endpoint disturbs neither the page nor the console",
    async () => {
      const lines = ["error", "warn", "log"].map((level) =>
        vi.spyOn(console, level as "error").mockImplementation(() => undefined),
      );
      services.addFault({ path: "/analytics/", status: 500 });
      // Pass-through: tells when the client's request has ended and its own handler has run.
      const send = XMLHttpRequest.prototype.send;
      const answered = new Promise<void>((resolve) => {
        vi.spyOn(XMLHttpRequest.prototype, "send").mockImplementation(function (this: XMLHttpRequest, body) {
          this.addEventListener("loadend", () => setTimeout(resolve, 0));
          send.call(this, body);
        });
      });
      const view = render(
        <>
          <Init store={{}} />
          <p>still here</p>
        </>,
      );
      trackDownload(asset);
      await answered;
      expect(services.requests.at(-1)?.path).toMatch(/^\/analytics\//);
      expect(view.getByText("still here")).toBeInTheDocument();
      for (const line of lines) expect(line).not.toHaveBeenCalled();
    },
    DELIVERY_MS,
  );
});
