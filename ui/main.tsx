import { render } from 'preact';
import './styles/index.css';

function Placeholder() {
  return (
    <main class="flex min-h-screen items-center justify-center bg-slate-950 text-slate-100">
      <div class="text-center">
        <h1 class="text-3xl font-semibold">Arin Vesk — Portfolio</h1>
        <p class="mt-2 text-slate-400">Desktop companion</p>
      </div>
    </main>
  );
}

render(<Placeholder />, document.getElementById('root')!);
