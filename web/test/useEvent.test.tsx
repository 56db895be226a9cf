// useEvent on the platform fake, whose listeners hear events as soon as they are asked for.
import { render, waitFor } from "@testing-library/react";
import { fakeBridge, useEvent } from "@/platform";

function Listener({ onSaved }: { onSaved: () => void }) {
  useEvent("preferences-saved", onSaved);
  return null;
}

describe("useEvent", () => {
  it("hears the event while mounted", async () => {
    const heard = vi.fn();
    render(<Listener onSaved={heard} />);
    await waitFor(() => expect(fakeBridge().listenerCount("preferences-saved")).toBe(1));
    fakeBridge().fire("preferences-saved", {});
    expect(heard).toHaveBeenCalledTimes(1);
  });

  it("stays deaf after an unmount that came before its listener was registered", async () => {
    const heard = vi.fn();
    const view = render(<Listener onSaved={heard} />);
    view.unmount();
    fakeBridge().fire("preferences-saved", {});
    await waitFor(() => expect(fakeBridge().listenerCount("preferences-saved")).toBe(0));
    fakeBridge().fire("preferences-saved", {});
    expect(heard).not.toHaveBeenCalled();
  });
});
