import { render } from 'preact';
import './styles/index.css';
import { AppShell } from './views/shell/AppShell';

render(<AppShell />, document.getElementById('root')!);
