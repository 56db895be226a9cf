// The shared request cache over a long session: an answer stays while a screen shows it and for
// the deduping interval after it was written; the answers of keys that no screen uses are dropped
// after that, so the cache does not grow with every search term and page ever shown.
import { act, render, screen } from "@testing-library/react";
import { useEffect, useRef } from "react";
import useSWR, { SWRConfig, useSWRConfig, type Cache } from "swr";
import { serialize } from "swr/_internal";
import { usePageList } from "@/grids/pageList";
import { requestCacheOptions } from "@/layout/requestCache";
import { catalogueKey, CatalogueFamily, pageKey } from "@/services/cacheKeys";

const MINUTE = 60_000;

function Answer({ name }: { name: string }) {
  const { data } = useSWR(catalogueKey(CatalogueFamily.assets, name), async () => `answer ${name}`);
  return <p>{data ?? "waiting"}</p>;
}

function PagedList({ name }: { name: string }) {
  const { items, grow } = usePageList<string>({
    family: CatalogueFamily.assetPages,
    userId: "",
    query: { searchTerm: name },
    pageSize: 2,
    firstPage: ["a", "b"],
    fetcher: async (key) => [`${key[3]} 1`, `${key[3]} 2`],
  });
  const grown = useRef(false);
  useEffect(() => {
    if (grown.current || items.length < 4 - 2) return;
    grown.current = true;
    grow();
  }, [grow, items.length]);
  return <p>{`${name}: ${items.length} items`}</p>;
}

let cache: Cache;
let mutate: ReturnType<typeof useSWRConfig>["mutate"];
function CacheProbe() {
  ({ cache, mutate } = useSWRConfig());
  return null;
}

const cached = () => [...cache.keys()];
const keyOf = (name: string) => serialize(catalogueKey(CatalogueFamily.assets, name))[0];

function renderScreens(screens: React.ReactNode) {
  return render(
    <SWRConfig value={requestCacheOptions}>
      <CacheProbe />
      {screens}
    </SWRConfig>,
  );
}

describe("the request cache over a long session", () => {
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-01-01T08:00:00Z"));
  });
  afterEach(() => vi.useRealTimers());

  it("drops an answer no screen uses once its deduping interval has passed, and keeps the others", async () => {
    const view = renderScreens(
      <>
        <Answer name="oak" />
        <Answer name="shown" />
      </>,
    );
    await screen.findByText("answer oak");
    await screen.findByText("answer shown");
    view.rerender(
      <SWRConfig value={requestCacheOptions}>
        <CacheProbe />
        <Answer name="shown" />
        <Answer name="recent" />
      </SWRConfig>,
    );
    await screen.findByText("answer recent");
    // Within the interval an unused answer is still there for the screen that asks again.
    expect(cached()).toEqual(expect.arrayContaining([keyOf("oak"), keyOf("shown"), keyOf("recent")]));

    vi.setSystemTime(Date.now() + 5 * MINUTE + 1);
    view.rerender(
      <SWRConfig value={requestCacheOptions}>
        <CacheProbe />
        <Answer name="shown" />
        <Answer name="pine" />
      </SWRConfig>,
    );
    await screen.findByText("answer pine");
    expect(cached()).not.toContain(keyOf("oak"));
    expect(cached()).not.toContain(keyOf("recent"));
    expect(cached()).toEqual(expect.arrayContaining([keyOf("shown"), keyOf("pine")]));
  });

  it("counts an answer's interval from its last writing, not its first", async () => {
    const view = renderScreens(<Answer name="oak" />);
    await screen.findByText("answer oak");
    vi.setSystemTime(Date.now() + 4 * MINUTE);
    await act(() => mutate(catalogueKey(CatalogueFamily.assets, "oak"), "answer oak again", { revalidate: false }));
    await screen.findByText("answer oak again");

    // Six minutes after its first answer, two after its second, no screen shows it any more.
    vi.setSystemTime(Date.now() + 2 * MINUTE);
    view.rerender(
      <SWRConfig value={requestCacheOptions}>
        <CacheProbe />
        <Answer name="pine" />
      </SWRConfig>,
    );
    await screen.findByText("answer pine");
    expect(cached()).toContain(keyOf("oak"));
  });

  it("keeps the pages of a paged list on screen, and drops them once the list is gone", async () => {
    const view = renderScreens(<PagedList name="oak" />);
    await screen.findByText("oak: 4 items");
    const pages = [0, 1].map(
      (page) => serialize(pageKey(CatalogueFamily.assetPages, "", { searchTerm: "oak" }, page, 2))[0],
    );
    expect(cached()).toEqual(expect.arrayContaining(pages));

    vi.setSystemTime(Date.now() + 5 * MINUTE + 1);
    view.rerender(
      <SWRConfig value={requestCacheOptions}>
        <CacheProbe />
        <PagedList name="oak" />
        <Answer name="pine" />
      </SWRConfig>,
    );
    await screen.findByText("answer pine");
    expect(cached()).toEqual(expect.arrayContaining(pages));
    expect(screen.getByText("oak: 4 items")).toBeInTheDocument();

    vi.setSystemTime(Date.now() + 5 * MINUTE + 1);
    await act(async () =>
      view.rerender(
        <SWRConfig value={requestCacheOptions}>
          <CacheProbe />
          <Answer name="elm" />
        </SWRConfig>,
      ),
    );
    await screen.findByText("answer elm");
    for (const page of pages) expect(cached()).not.toContain(page);
    expect(cached().filter((key) => key.includes("oak"))).toEqual([]);
  });
});
