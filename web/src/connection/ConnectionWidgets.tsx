import { useConnection } from "./ConnectionProvider";

export function ConnectionStatus() {
  const { isConnected } = useConnection();
  return (
    <div className="rounded-md border border-gray-800 p-3 text-label-sm text-gray-400" data-testid="connection-status">
      {isConnected ? "Connected" : "Disconnected"}
    </div>
  );
}

export function ConnectionButton() {
  const { isConnected } = useConnection();
  return (
    <span
      aria-label={isConnected ? "Connected" : "Disconnected"}
      className={`mx-auto block h-2.5 w-2.5 rounded-full ${isConnected ? "bg-green-600" : "bg-gray-650"}`}
    />
  );
}
