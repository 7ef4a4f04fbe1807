// Runs before every unit test file: each test starts with no answers kept
// from the one before, as a fresh page does.
import { afterEach } from 'vitest';
import { forgetAnswers } from './data/loader';

afterEach(() => forgetAnswers());
