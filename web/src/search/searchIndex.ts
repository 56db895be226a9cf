// The tag index and the suggestions drawn from it, loaded as one script when the catalogue
// snapshot is there: the fuzzy matcher is not needed for the first screen.
export { buildTagIndex } from "./tagIndex";
export { computeSuggestions } from "./suggestions";
