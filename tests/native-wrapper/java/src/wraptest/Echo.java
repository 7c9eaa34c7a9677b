package wraptest;

// Prints how it was started and every argument as UTF-16 code units in hex,
// so the test can compare exact characters whatever the console encoding is.
public class Echo {
    public static void main(String[] args) {
        System.out.println("started-by " + (System.getProperty("sun.java.command") == null ? "jni" : "java"));
        System.out.println("argc " + args.length);
        for (String a : args) {
            StringBuilder sb = new StringBuilder("arg");
            for (int i = 0; i < a.length(); i++) {
                sb.append(' ').append(Integer.toHexString(a.charAt(i)));
            }
            System.out.println(sb);
        }
        for (String o : java.lang.management.ManagementFactory.getRuntimeMXBean().getInputArguments()) {
            System.out.println("jvm-arg " + o);
        }
        System.out.println("cp " + System.getProperty("java.class.path"));
    }
}
