"""Calls one operation through zeep, loaded from the service's WSDL:
argv[1] service URL, argv[2] port type, argv[3] operation, then the arguments
in order (given as text; zeep converts them by the WSDL's types). Prints the
answer as JSON, or "FAULT\t<message>" when the service answers a fault.
"""
import json
import sys

import zeep
import zeep.exceptions
import zeep.helpers


def main():
    base, port_type, operation, *args = sys.argv[1:]
    client = zeep.Client(f"{base}/wsdl/{port_type}")
    try:
        answer = getattr(client.service, operation)(*args)
    except zeep.exceptions.Fault as fault:
        print(f"FAULT\t{fault.message}")
        return
    print(json.dumps(zeep.helpers.serialize_object(answer, dict), ensure_ascii=False, default=str))


if __name__ == "__main__":
    main()
