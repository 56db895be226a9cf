// The application store: its reducer and the provider that mirrors each new seed.
import { render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { storeReducer, StoreProvider, useStore, type StoreAction, type StoreState } from "@/state/store";

// Actions from outside the type system, as a stray dispatch would send them.
const untyped = (action: object) => action as StoreAction;

describe("storeReducer", () => {
  const base: StoreState = { categories: [], user: { id: "u" }, details: { websiteURL: "w" } };
  it.each<[string, Parameters<typeof storeReducer>[1], StoreState]>([
    [
      "SET_USER merges shallowly",
      { type: "SET_USER", payload: { user: { id: "v" }, team: { id: "t" } } },
      { ...base, user: { id: "v" }, team: { id: "t" } },
    ],
    ["SET_USER with an empty payload changes nothing", { type: "SET_USER", payload: {} }, base],
    [
      "SET_STATE replaces the whole state",
      { type: "SET_STATE", payload: { preferences: undefined } },
      { preferences: undefined },
    ],
    ["an unknown type changes nothing", untyped({ type: "ADD_DOWNLOAD", payload: 1 }), base],
  ])("%s", (_name, action, expected) => {
    expect(storeReducer(base, action)).toEqual(expected);
  });

  it("keeps the very same state for unknown actions and empty merges", () => {
    expect(storeReducer(base, { type: "SET_USER", payload: {} })).toBe(base);
    expect(storeReducer(base, untyped({ type: "NOPE" }))).toBe(base);
  });

  it("leaves only the second payload after two SET_STATE in a row", () => {
    const once = storeReducer(base, { type: "SET_STATE", payload: { user: { id: "a" } } });
    expect(storeReducer(once, { type: "SET_STATE", payload: { team: { id: "b" } } })).toEqual({ team: { id: "b" } });
  });
});

describe("StoreProvider", () => {
  it("mirrors each new initialState object and drops earlier SET_USER merges", async () => {
    function Feeder() {
      const [seed, setSeed] = useState<StoreState>({ categories: [] });
      return (
        <StoreProvider initialState={seed}>
          <Probe />
          <button onClick={() => setSeed({ details: { websiteURL: "x" } })}>reseed</button>
        </StoreProvider>
      );
    }
    function Probe() {
      const { state, dispatch } = useStore();
      return (
        <>
          <output data-testid="state">{JSON.stringify(state)}</output>
          <button onClick={() => dispatch({ type: "SET_USER", payload: { user: { id: "u" } } })}>merge</button>
        </>
      );
    }
    render(<Feeder />);
    await userEvent.click(screen.getByText("merge"));
    expect(screen.getByTestId("state")).toHaveTextContent('{"categories":[],"user":{"id":"u"}}');
    await userEvent.click(screen.getByText("reseed"));
    expect(screen.getByTestId("state")).toHaveTextContent('{"details":{"websiteURL":"x"}}');
  });
});
