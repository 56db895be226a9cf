import { act, fireEvent, render, screen } from "@testing-library/react";
import { Tooltip } from "@/ui/Tooltip";

describe("Tooltip", () => {
  it("opens only after the pointer rests 500 ms", () => {
    vi.useFakeTimers();
    try {
      render(
        <Tooltip content="Full name">
          <span>anchor</span>
        </Tooltip>,
      );
      fireEvent.mouseEnter(screen.getByText("anchor").parentElement!);
      act(() => vi.advanceTimersByTime(499));
      expect(screen.queryByRole("tooltip")).not.toBeInTheDocument();
      act(() => vi.advanceTimersByTime(1));
      expect(screen.getByRole("tooltip")).toHaveTextContent("Full name");
      fireEvent.mouseLeave(screen.getByText("anchor").parentElement!);
      act(() => vi.advanceTimersByTime(100));
      expect(screen.queryByRole("tooltip")).not.toBeInTheDocument();
    } finally {
      vi.useRealTimers();
    }
  });
});
