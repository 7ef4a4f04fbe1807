import { useEffect, useState } from 'preact/hooks';
import { API_BASE_CHANGED, customApiBase } from '../../data/api';

/**
 * The API base override in force ("" without one), kept current when
 * Settings saves or resets it, here or in another window of the page.
 */
export function useCustomApiBase(): string {
  const [base, setBase] = useState(customApiBase);
  useEffect(() => {
    const update = () => setBase(customApiBase());
    window.addEventListener(API_BASE_CHANGED, update);
    window.addEventListener('storage', update);
    return () => {
      window.removeEventListener(API_BASE_CHANGED, update);
      window.removeEventListener('storage', update);
    };
  }, []);
  return base;
}
