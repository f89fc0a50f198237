"""Slow clients for bench/slow_clients.sh: N connections from one loopback
address, each sending its request one byte a second (half trickle the headers,
half send the headers and trickle the body), reconnecting whenever the server
closes them. Bounded: stops by itself after DURATION seconds.

    python3 slow_clients.py PORT [CONNECTIONS] [DURATION] [SOURCE_ADDRESS]
Prints how many connections were opened and how many the server closed."""
import asyncio
import sys

port = int(sys.argv[1])
count = int(sys.argv[2]) if len(sys.argv) > 2 else 1200
duration = float(sys.argv[3]) if len(sys.argv) > 3 else 120
source = sys.argv[4] if len(sys.argv) > 4 else "127.0.0.2"
stats = {"opened": 0, "closed_by_server": 0, "refused": 0}

HEADERS = (b"POST /soap/QK_Marca HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           b"Content-Type: text/xml\r\nContent-Length: 100000\r\n\r\n")


async def one(index, stop):
    loop = asyncio.get_running_loop()
    while loop.time() < stop:
        try:
            reader, writer = await asyncio.open_connection(
                "127.0.0.1", port, local_addr=(source, 0))
        except OSError:
            stats["refused"] += 1
            await asyncio.sleep(1)
            continue
        stats["opened"] += 1
        data = HEADERS if index % 2 == 0 else b""
        if index % 2:
            writer.write(HEADERS)  # whole headers, then the body byte by byte
        try:
            position = 0
            while loop.time() < stop:
                writer.write(data[position:position + 1] if data else b"x")
                position += 1
                await writer.drain()
                try:
                    if await asyncio.wait_for(reader.read(1), 1.0) == b"":
                        stats["closed_by_server"] += 1
                        break
                except asyncio.TimeoutError:
                    pass
        except (ConnectionError, OSError):
            stats["closed_by_server"] += 1
        finally:
            writer.close()
        await asyncio.sleep(1)  # a slow client comes back slowly too


async def main():
    stop = asyncio.get_running_loop().time() + duration
    await asyncio.gather(*(one(i, stop) for i in range(count)))


asyncio.run(main())
print(f"slow clients from {source}: {count} at a time for {duration:.0f} s, "
      f"{stats['opened']} connections opened, {stats['closed_by_server']} closed by the "
      f"server, {stats['refused']} connects refused")
