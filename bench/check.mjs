// `make bench-check`: exits 1 when build/bench/results.json is missing or any
// budgeted figure in it missed its budget (or could not be measured).
import { readFileSync } from 'node:fs';

const RESULTS = 'build/bench/results.json';

let results;
try {
  results = JSON.parse(readFileSync(RESULTS, 'utf8'));
} catch (error) {
  console.error(`bench-check: cannot read ${RESULTS} (run make bench first): ${error.message}`);
  process.exit(1);
}

const budgeted = results.figures.filter((figure) => figure.budget !== null);
const missed = budgeted.filter((figure) => figure.pass !== true);
for (const figure of missed) {
  console.error(`bench-check: #${figure.id} ${figure.name}: ${figure.shown} (budget ${figure.budget})`);
}
console.error(
  `bench-check: ${budgeted.length - missed.length} of ${budgeted.length} budgets met (${results.generatedAt})`,
);
process.exit(missed.length === 0 && budgeted.length > 0 ? 0 : 1);
