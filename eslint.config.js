// The page's hook rules: a hook is called the same way on every render, and an
// effect names every value it reads. The rules go by the hooks' names, which
// preact/hooks shares with React, so they hold for the page's hooks too.
import tsParser from '@typescript-eslint/parser';
import reactHooks from 'eslint-plugin-react-hooks';

export default [
  {
    files: ['ui/**/*.{ts,tsx}'],
    languageOptions: { parser: tsParser },
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
    },
  },
];
