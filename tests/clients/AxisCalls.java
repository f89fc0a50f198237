// Runs a list of steps through Apache Axis 1 stubs that WSDL2Java generates
// from the service's RPC/encoded WSDL, all in one JVM: args[0] service URL,
// args[1] the steps file, args[2] a folder for the generated stubs.
//
// Steps and output as tests/clients/node_calls.js describes them. The stubs
// run with Axis's default client configuration (its own client-config.wsdd),
// so every int, double, boolean and enumeration parameter goes out as a
// multi-reference; the only addition is a handler around the HTTP transport
// that keeps the last request sent and the answer as received, before Axis
// parses it. With -DAxisCalls.requests=true each request is also written to
// stderr.
//
// Axis maps the answer's parts to holders (out parameters), named by the
// parts; each holder's value is printed under its part's name, lists under
// their item element's name (Dados.item[0].codigo_marca), bean members under
// their element names.
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.lang.reflect.Array;
import java.lang.reflect.Field;
import java.lang.reflect.InvocationTargetException;
import java.lang.reflect.Method;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.text.SimpleDateFormat;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.Calendar;
import java.util.GregorianCalendar;
import java.util.HashMap;
import java.util.LinkedHashSet;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.TimeZone;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import javax.tools.JavaCompiler;
import javax.tools.ToolProvider;
import javax.xml.namespace.QName;
import org.apache.axis.AxisFault;
import org.apache.axis.EngineConfiguration;
import org.apache.axis.MessageContext;
import org.apache.axis.SimpleTargetedChain;
import org.apache.axis.configuration.EngineConfigurationFactoryFinder;
import org.apache.axis.configuration.SimpleProvider;
import org.apache.axis.description.ElementDesc;
import org.apache.axis.description.FieldDesc;
import org.apache.axis.description.OperationDesc;
import org.apache.axis.description.ParameterDesc;
import org.apache.axis.description.TypeDesc;
import org.apache.axis.handlers.BasicHandler;
import org.apache.axis.transport.http.HTTPSender;
import org.apache.axis.wsdl.toJava.Emitter;

public class AxisCalls {
  static PrintStream out;
  static String lastRequest;
  static String lastAnswer;
  static boolean multiRefsSent;
  static final boolean showRequests = Boolean.getBoolean("AxisCalls.requests");

  public static void main(String[] args) throws Throwable {
    out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, "UTF-8");
    String base = args[0];
    List<String> steps = Files.readAllLines(Paths.get(args[1]), StandardCharsets.UTF_8);
    Path stubs = Paths.get(args[2]);

    // WSDL2Java and javac per port type, each in a folder and a class loader
    // of its own: the port types share type namespaces, hence Java packages.
    Set<String> portTypes = new LinkedHashSet<>();
    for (String step : steps) {
      String[] f = step.split("\t", -1);
      if (f[0].equals("call")) portTypes.add(f[1]);
    }
    EngineConfiguration config = configuration();
    Map<String, Object> ports = new HashMap<>();
    for (String pt : portTypes)
      ports.put(pt, newPort(generate(base, pt, stubs.resolve(pt)), config));

    for (String step : steps) {
      if (step.isEmpty()) continue;
      String[] f = step.split("\t", -1);
      if (f[0].equals("run")) {
        Process p = new ProcessBuilder(Arrays.asList(f).subList(1, f.length))
                        .redirectOutput(ProcessBuilder.Redirect.DISCARD)
                        .redirectError(ProcessBuilder.Redirect.INHERIT)
                        .start();
        if (p.waitFor() != 0) throw new IllegalStateException("failed: " + step);
        continue;
      }
      String pt = f[1];
      String operation = f[2];
      out.println("CALL " + pt + " " + operation);
      lastRequest = null;
      lastAnswer = null;
      try {
        Map<String, String> values = new HashMap<>();
        for (int i = 3; i < f.length; i++) {
          int eq = f[i].indexOf('=');
          values.put(f[i].substring(0, eq), f[i].substring(eq + 1));
        }
        Map<String, Object> parts = call(ports.get(pt), operation, values);
        out.println("RAW " + json(lastAnswer));
        for (Map.Entry<String, Object> part : parts.entrySet())
          flatten(part.getKey(), part.getValue());
      } catch (Exception e) {
        Throwable cause = e instanceof InvocationTargetException ? e.getCause() : e;
        if (cause instanceof AxisFault && lastAnswer != null) {
          out.println("RAW " + json(lastAnswer));
          out.println("FAULT\t" + ((AxisFault) cause).getFaultString());
        } else {
          out.println("ERROR\t" + String.valueOf(cause).replaceAll("\\s+", " "));
          cause.printStackTrace();
        }
      }
      out.println("END");
      if (showRequests) System.err.println("REQUEST " + pt + " " + operation + "\n" + lastRequest);
      if (lastRequest != null && lastRequest.contains("href=\"#")) multiRefsSent = true;
    }
    // The point of this client: parameters sent by reference, as Axis does
    // unless told otherwise.
    if (!multiRefsSent) throw new IllegalStateException("Axis sent no parameter by reference");
  }

  // Axis's default client configuration, its HTTP transport wrapped by a
  // handler that keeps what goes out and what comes back.
  static EngineConfiguration configuration() {
    SimpleProvider config =
        new SimpleProvider(EngineConfigurationFactoryFinder.newFactory().getClientEngineConfig());
    BasicHandler keep = new BasicHandler() {
      public void invoke(MessageContext mc) throws AxisFault {
        if (!mc.getPastPivot()) {
          lastRequest = mc.getRequestMessage().getSOAPPartAsString();
        } else if (mc.getResponseMessage() != null) {
          // Read as text before Axis parses it: the bytes as received.
          lastAnswer = mc.getResponseMessage().getSOAPPartAsString();
        }
      }
    };
    config.deployTransport("http", new SimpleTargetedChain(keep, new HTTPSender(), keep));
    return config;
  }

  // Generates and compiles the stubs of `pt` into `dir`; their class loader.
  static ClassLoader generate(String base, String pt, Path dir) throws Exception {
    Files.createDirectories(dir);
    Emitter emitter = new Emitter();
    emitter.setOutputDir(dir.toString());
    emitter.run(base + "/wsdl/" + pt);
    List<String> sources;
    try (Stream<Path> files = Files.walk(dir)) {
      sources = files.map(Path::toString)
                    .filter(s -> s.endsWith(".java"))
                    .collect(Collectors.toList());
    }
    JavaCompiler javac = ToolProvider.getSystemJavaCompiler();
    List<String> javacArgs = new ArrayList<>(Arrays.asList("-nowarn", "-encoding", "UTF-8", "-cp",
        System.getProperty("java.class.path"), "-d", dir.toString()));
    javacArgs.addAll(sources);
    ByteArrayOutputStream messages = new ByteArrayOutputStream();
    if (javac.run(null, messages, messages, javacArgs.toArray(new String[0])) != 0)
      throw new IllegalStateException("javac of the " + pt + " stubs failed: " + messages);
    return new URLClassLoader(new URL[] {dir.toUri().toURL()}, AxisCalls.class.getClassLoader());
  }

  // The stub of the port the generated service locator offers, over `config`.
  static Object newPort(ClassLoader loader, EngineConfiguration config) throws Exception {
    for (Class<?> c : generatedClasses(loader)) {
      if (!c.getSimpleName().endsWith("Locator")) continue;
      Object locator = c.getConstructor(EngineConfiguration.class).newInstance(config);
      for (Method m : c.getMethods())
        if (m.getParameterCount() == 0 && java.rmi.Remote.class.isAssignableFrom(m.getReturnType())
            && m.getReturnType().isInterface())
          return m.invoke(locator);
    }
    throw new IllegalStateException("no service locator among the stubs");
  }

  static List<Class<?>> generatedClasses(ClassLoader loader) throws Exception {
    Path root = Paths.get(((URLClassLoader) loader).getURLs()[0].toURI());
    List<Class<?>> classes = new ArrayList<>();
    try (Stream<Path> files = Files.walk(root)) {
      for (Path p : (Iterable<Path>) files::iterator) {
        String name = root.relativize(p).toString();
        if (!name.endsWith(".class") || name.contains("$")) continue;
        classes.add(Class.forName(
            name.substring(0, name.length() - 6).replace(File.separatorChar, '.'), false, loader));
      }
    }
    return classes;
  }

  // Calls `operation` with the parameters named in `values` (text, converted
  // to each parameter's Java type); the answer's parts by name, as the stub
  // left them in its holders or returned them.
  @SuppressWarnings("unchecked")  // Axis's descriptions hold raw lists
  static Map<String, Object> call(Object port, String operation, Map<String, String> values)
      throws Exception {
    Field ops = port.getClass().getDeclaredField("_operations");
    ops.setAccessible(true);
    OperationDesc desc = null;
    for (OperationDesc d : (OperationDesc[]) ops.get(null))
      if (d.getName().equals(operation)) desc = d;
    if (desc == null) throw new IllegalArgumentException("no operation " + operation);
    Method method = null;
    for (Method m : port.getClass().getMethods())
      if (m.getName().equalsIgnoreCase(operation) && m.getParameterCount() == desc.getNumParams())
        method = m;
    if (method == null) throw new IllegalArgumentException("no method for " + operation);

    Class<?>[] types = method.getParameterTypes();
    Object[] arguments = new Object[types.length];
    List<ParameterDesc> params = new ArrayList<>(desc.getParameters());
    for (int i = 0; i < params.size(); i++) {
      ParameterDesc p = params.get(i);
      if (p.getMode() == ParameterDesc.IN)
        arguments[i] = convert(types[i], values.get(p.getQName().getLocalPart()));
      else
        arguments[i] = types[i].getConstructor().newInstance();
    }
    Object ret = method.invoke(port, arguments);

    Map<String, Object> parts = new java.util.LinkedHashMap<>();
    if (desc.getReturnQName() != null) parts.put(desc.getReturnQName().getLocalPart(), ret);
    for (int i = 0; i < params.size(); i++) {
      ParameterDesc p = params.get(i);
      if (p.getMode() == ParameterDesc.IN) continue;
      Object value = types[i].getField("value").get(arguments[i]);
      parts.put(p.getQName().getLocalPart(), wrapList(value, p.getItemQName()));
    }
    return parts;
  }

  // An array the stub made of a wrapper's repeated element: printed under
  // that element's name, as the wire has it.
  static Object wrapList(Object value, QName item) {
    if (value == null || !value.getClass().isArray() || item == null) return value;
    Map<String, Object> wrapper = new HashMap<>();
    wrapper.put(item.getLocalPart(), value);
    return wrapper;
  }

  static Object convert(Class<?> type, String text) throws Exception {
    if (text == null) return type.isPrimitive() ? convert(type, "0") : null;
    if (type == int.class || type == Integer.class) return Integer.valueOf(text);
    if (type == double.class || type == Double.class) return Double.valueOf(text);
    if (type == boolean.class || type == Boolean.class) return Boolean.valueOf(text);
    if (type == String.class) return text;
    if (type == Calendar.class) {
      // A local date and time, as a shop's code would build it.
      SimpleDateFormat f = new SimpleDateFormat("yyyy-MM-dd'T'HH:mm:ss");
      Calendar c = new GregorianCalendar();
      c.setTime(f.parse(text));
      return c;
    }
    Method fromValue = type.getMethod("fromValue", String.class);  // a generated enumeration
    return fromValue.invoke(null, text);
  }

  // Prints the leaves of a value the stubs hold: bean members by their
  // element names, arrays by index.
  static void flatten(String path, Object v) throws Exception {
    if (v == null) return;
    if (v.getClass().isArray()) {
      for (int i = 0; i < Array.getLength(v); i++) flatten(path + "[" + i + "]", Array.get(v, i));
    } else if (v instanceof Map) {
      for (Map.Entry<?, ?> e : ((Map<?, ?>) v).entrySet())
        flatten(path + "." + e.getKey(), e.getValue());
    } else if (v instanceof Calendar) {
      SimpleDateFormat f = new SimpleDateFormat("yyyy-MM-dd'T'HH:mm:ss.SSS'Z'");
      f.setTimeZone(TimeZone.getTimeZone("UTC"));
      out.println("VAL " + path + "\t" + json(f.format(((Calendar) v).getTime())));
    } else if (v instanceof String) {
      out.println("VAL " + path + "\t" + json((String) v));
    } else if (v instanceof Number || v instanceof Boolean) {
      out.println("VAL " + path + "\t" + v);
    } else {
      TypeDesc desc = TypeDesc.getTypeDescForClass(v.getClass());
      if (desc == null || desc.getFields() == null) {
        // A generated enumeration: its wire value.
        String value = (String) v.getClass().getMethod("getValue").invoke(v);
        out.println("VAL " + path + "\t" + json(value));
        return;
      }
      for (FieldDesc field : desc.getFields()) {
        Field member = v.getClass().getDeclaredField(field.getFieldName());
        member.setAccessible(true);
        Object value = member.get(v);
        if (field instanceof ElementDesc)
          value = wrapList(value, ((ElementDesc) field).getItemQName());
        flatten(path + "." + field.getXmlName().getLocalPart(), value);
      }
    }
  }

  static String json(String s) {
    if (s == null) return "null";
    StringBuilder b = new StringBuilder("\"");
    for (char c : s.toCharArray()) {
      if (c == '"' || c == '\\') b.append('\\').append(c);
      else if (c < 0x20) b.append(String.format("\\u%04x", (int) c));
      else b.append(c);
    }
    return b.append('"').toString();
  }
}
