"""Loads the WSDL of each port type named on the command line from the
service at argv[1] with zeep and prints its operations, one
"<PortType>\t<Operation>(<name>: <type>, ...) -> <part>: <type>, ..." line each.
"""
import sys

import zeep


def signature(parts):
    return ", ".join(f"{name}: {element.type.qname.localname}" for name, element in parts)


def main():
    base = sys.argv[1]
    for port_type in sys.argv[2:]:
        client = zeep.Client(f"{base}/wsdl/{port_type}")
        for service in client.wsdl.services.values():
            for port in service.ports.values():
                for name, op in port.binding._operations.items():
                    inputs = signature(op.input.body.type.elements)
                    outputs = signature(op.output.body.type.elements)
                    print(f"{port_type}\t{name}({inputs}) -> {outputs}")


if __name__ == "__main__":
    main()
