#!/usr/bin/env python3
"""Serves the browser build's folder on this machine only, with the types browsers insist on."""

import argparse
import functools
import http.server


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    # Streaming compilation refuses wasm served under any other type.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html",
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--directory", required=True)
    parser.add_argument("--port", type=int, default=8014)
    args = parser.parse_args()
    handler = functools.partial(SiteHandler, directory=args.directory)
    # 127.0.0.1 only: a quick look from this machine, never a server for the network.
    with http.server.ThreadingHTTPServer(("127.0.0.1", args.port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
