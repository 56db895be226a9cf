export * from "./assets";
export * from "./dcc";
export { HttpStatus } from "./httpStatus";
