import { Component, type ComponentChildren } from 'preact';
import { forgetAnswers } from '../../data/loader';
import { StatePanel } from './StatePanel';

interface Props {
  children: ComponentChildren;
}
interface State {
  failed: boolean;
  attempt: number;
}

/** Shown when a view throws while rendering records it could not make sense of. */
export const VIEW_FAILED_TEXT = 'This page could not be shown: the API sent data it could not read.';

/**
 * Keeps a view that throws while rendering from taking the whole page down:
 * the view's spot shows the error card instead, and Retry mounts the view
 * afresh, which loads its records again. The answers kept for views shown
 * again are forgotten: drawn again from the answer it failed on, the view
 * would fail before its request could start, and no Retry would recover.
 */
export class ViewBoundary extends Component<Props, State> {
  state: State = { failed: false, attempt: 0 };

  static getDerivedStateFromError(): Partial<State> {
    return { failed: true };
  }

  componentDidCatch() {
    forgetAnswers();
  }

  private retry = () => this.setState((s) => ({ failed: false, attempt: s.attempt + 1 }));

  render() {
    if (this.state.failed) {
      return (
        <StatePanel state={{ loading: false, error: VIEW_FAILED_TEXT, reload: this.retry }}>{() => null}</StatePanel>
      );
    }
    return <div key={this.state.attempt}>{this.props.children}</div>;
  }
}
