import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it } from 'vitest';
import { VIEW_FAILED_TEXT, ViewBoundary } from './ViewBoundary';

afterEach(cleanup);

describe('ViewBoundary', () => {
  it('shows the error card instead of a view that throws, and Retry mounts the view afresh', () => {
    let mounts = 0;
    function Fragile() {
      mounts += 1;
      if (mounts === 1) throw new TypeError("Cannot read properties of null (reading 'map')");
      return <h1>Recovered</h1>;
    }
    render(
      <ViewBoundary>
        <Fragile />
      </ViewBoundary>,
    );
    expect(screen.getByRole('alert').textContent).toContain(VIEW_FAILED_TEXT);
    expect(screen.queryByRole('heading')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: /Retry/ }));
    expect(screen.getByRole('heading').textContent).toBe('Recovered');
    expect(screen.queryByRole('alert')).toBeNull();
  });
});
